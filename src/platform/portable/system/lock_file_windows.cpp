#include <cerrno>

#include "platform/portable/system/lock_file.h"
#include "platform/win32.h"

// The lock is the file open without sharing: while its holder lives, nobody else can open it.
// It is deleted when its holder closes it, however the holder ends.

namespace portable {

namespace {

HANDLE OpenUnshared(const Folder& folder, const std::string& name) {
  return CreateFileA((folder.Prefix() + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                     OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

}  // namespace

std::unique_ptr<LockFile> LockFile::TryHold(const Folder& folder, const std::string& name) {
  const HANDLE handle = OpenUnshared(folder, name);
  if (handle != INVALID_HANDLE_VALUE) {
    return std::unique_ptr<LockFile>(new LockFile(folder, name, handle));
  }
  errno = GetLastError() == ERROR_SHARING_VIOLATION ? EWOULDBLOCK : EACCES;
  return nullptr;
}

LockFile::~LockFile() { CloseHandle(handle); }

void LockFile::Remove() {}  // the file goes with the handle

}  // namespace portable
