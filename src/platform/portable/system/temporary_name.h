// The names of the temporaries a save writes beside a picture. They have one short length
// whatever the picture is called, so that every name the file system takes can be saved, and
// they say which picture they belong to, so that the next save to that picture can recognise
// what a killed save left behind: ".tintflux-", eight hexadecimal digits made from the
// picture's file name, "-", and sixteen unpredictable ones.
#pragma once

#include <string>

namespace portable {

// What every temporary of the picture named `pictureName` (a file name, no folder) begins with.
std::string TemporaryPrefix(const std::string& pictureName);

// A fresh, unpredictable temporary name for the picture.
std::string NewTemporaryName(const std::string& pictureName);

// Whether `entry`, a name found beside the picture, has the form of one of its temporaries.
bool IsTemporaryName(const std::string& entry, const std::string& prefix);

// Whether `entry` has the form of a temporary of any picture.
bool IsAnyTemporaryName(const std::string& entry);

}  // namespace portable
