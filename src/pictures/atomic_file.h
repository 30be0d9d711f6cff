// The temporary file a save writes before it takes the target's place. The picture's folder may
// be shared with every other user (the system's temporary folder), so the temporary gets a new,
// unpredictable name for every save and is created exclusively: nothing that already exists under
// that name (another user's file, a link, a FIFO) is ever opened.
#pragma once

#include <cstdio>
#include <string>

// Creates a new file beside `target` for writing in binary mode; `name` gets its path. Null when
// it cannot be created, with errno saying why. The file gets the permissions of any new file.
std::FILE* CreateSaveTemporary(const std::string& target, std::string& name);

// Renames the finished temporary over `target` in one step. False with errno saying why.
bool PutSaveTemporaryInPlace(const std::string& name, const std::string& target);
