#include "export/save_temporary.h"

#include <cerrno>

#include "export/unpredictable_id.h"
#include "platform/win32.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

std::string UnpredictableName(const std::string& target) {
  return target + "." + UnpredictableId() + ".tmp";
}

#ifdef _WIN32

// The C run-time's reading of the system's error codes, for the few a save meets.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    default:
      return EIO;
  }
}

std::FILE* CreateExclusively(const std::string& name) {
  const HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd == -1) {
    CloseHandle(handle);
  } else if (std::FILE* file = _fdopen(fd, "wb")) {
    return file;
  } else {
    _close(fd);
  }
  const int reason = errno;
  DeleteFileA(name.c_str());
  errno = reason;
  return nullptr;
}

#else

// "x": created or failed, never an existing file, link or FIFO opened.
std::FILE* CreateExclusively(const std::string& name) { return std::fopen(name.c_str(), "wbx"); }

#endif

}  // namespace

std::FILE* CreateSaveTemporary(const std::string& target, std::string& name) {
  for (int attempt = 0; attempt < UNPREDICTABLE_NAME_ATTEMPTS; ++attempt) {
    name = UnpredictableName(target);
    if (std::FILE* file = CreateExclusively(name)) return file;
    if (errno != EEXIST) break;
  }
  name.clear();
  return nullptr;
}

bool PutSaveTemporaryInPlace(const std::string& name, const std::string& target) {
  if (MoveFileExA(name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
#ifdef _WIN32
  errno = ErrnoOf(GetLastError());
#endif
  return false;
}
