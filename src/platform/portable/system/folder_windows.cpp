/*
 * Holds a folder as nothing but its path text: opening checks that the path is an existing
 * directory and stores it ending in a separator, so a file name can be appended directly.
 */
#include <cerrno>

#include "platform/portable/system/folder.h"
#include "platform/win32.h"

namespace portable {

std::unique_ptr<Folder> Folder::Open(const std::string& path) {
  if (path.empty()) return std::unique_ptr<Folder>(new Folder(""));
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    errno = ENOENT;
    return nullptr;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    errno = ENOTDIR;
    return nullptr;
  }
  const char last = path.back();
  return std::unique_ptr<Folder>(new Folder(last == '\\' || last == '/' ? path : path + "\\"));
}

std::unique_ptr<Folder> Folder::OpenParent(const std::string& path, std::string& name) {
  // Either kind of separator ends the folder part: "a/b\c.png" opens "a/b\" and gives the name
  // "c.png".
  const std::size_t separator = path.find_last_of("\\/");
  name = separator == std::string::npos ? path : path.substr(separator + 1);
  return Open(separator == std::string::npos ? "" : path.substr(0, separator + 1));
}

Folder::~Folder() = default;

bool Folder::Flush() const { return true; }

}  // namespace portable
