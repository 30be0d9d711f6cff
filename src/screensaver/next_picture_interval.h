// How often a screensaver shows the next pattern: the one setting it has, in whole seconds, on
// its command line on X11 and in the user's registry on Windows.
#pragma once

#include <optional>
#include <string_view>

constexpr int DEFAULT_NEXT_EVERY_SECONDS = 20;
constexpr int MAX_NEXT_EVERY_SECONDS = 3600;  // 0 keeps the first pattern

// The seconds `text` gives, a whole decimal number 0 ... MAX_NEXT_EVERY_SECONDS and nothing else;
// otherwise nothing.
std::optional<int> ParseNextEverySeconds(std::string_view text);

// A stored setting as it is used: DEFAULT_NEXT_EVERY_SECONDS where none is stored or it is out of
// range.
int NextEverySecondsOrDefault(std::optional<unsigned long> stored);
