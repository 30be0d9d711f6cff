#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>

#include "platform/portable/system/atomic_replace.h"
#include "platform/portable/system/replaces_in_progress.h"
#include "platform/portable/system/temporary_name.h"
#include "platform/portable/system/unpredictable_id.h"
#include "platform/win32.h"

// A temporary is open without sharing for as long as its writer runs, so the next writer's tidying
// up cannot delete one that another process is writing at this moment.

namespace portable {

namespace {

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

std::FILE* CreateExclusively(const std::string& path) {
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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
  DeleteFileA(path.c_str());
  errno = reason;
  return nullptr;
}

// A temporary that a writer still writes is open without sharing, and cannot be deleted.
void RemoveAbandoned(const std::string& folder, const std::string& pattern,
                     bool (*isTemporary)(const std::string&, const std::string&),
                     const std::string& prefix) {
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const DWORD skipped =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if ((found.dwFileAttributes & skipped) == 0 && isTemporary(found.cFileName, prefix)) {
      DeleteFileA((folder + found.cFileName).c_str());
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

bool IsAnyOf(const std::string& entry, const std::string&) { return IsAnyTemporaryName(entry); }

// 0 when what sits at `path` may be replaced: nothing or a file.
int ObstructionAt(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  return (attributes & FILE_ATTRIBUTE_DEVICE) ? NOT_A_REGULAR_FILE : 0;
}

}  // namespace

namespace replaces_in_progress {

// An open temporary cannot be deleted: one that a process ending at once leaves is removed by the
// next writer of that target, or of that folder's batch.
void RemoveTemporary(const Folder& folder, const std::string& name) {
  DeleteFileA((folder.Prefix() + name).c_str());
}

}  // namespace replaces_in_progress

void RemoveAbandonedTemporaries(const Folder& folder) {
  RemoveAbandoned(folder.Prefix(), ".tintflux-*", IsAnyOf, "");
}

bool AtomicReplace::Create(const Folder& in, const std::string& target) {
  Abandon();
  folder = &in;
  name = target;
  const std::string prefix = TemporaryPrefix(name);
  RemoveAbandoned(folder->Prefix(), prefix + "*", IsTemporaryName, prefix);

  const auto turn = replaces_in_progress::Turn();
  for (int attempt = 0; attempt < UNPREDICTABLE_NAME_ATTEMPTS; ++attempt) {
    const std::string candidate = NewTemporaryName(name);
    file = CreateExclusively(folder->Prefix() + candidate);
    if (file != nullptr) {
      temporary = candidate;
      replaces_in_progress::Add(this, *folder, temporary);
      return true;
    }
    if (errno != EEXIST) break;
  }
  return false;
}

// Windows renames no file that is open without sharing, so the temporary is closed first.
bool AtomicReplace::Commit() {
  int reason = file == nullptr ? EBADF : 0;
  if (reason == 0 && std::fflush(file) != 0) reason = errno;
  if (reason == 0 && !FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) {
    reason = ErrnoOf(GetLastError());
  }
  if (reason == 0) reason = ObstructionAt(folder->Prefix() + name);
  if (file != nullptr && std::fclose(file) != 0 && reason == 0) reason = errno;
  file = nullptr;
  if (reason == 0) {
    const auto turn = replaces_in_progress::Turn();
    if (!MoveFileExA((folder->Prefix() + temporary).c_str(), (folder->Prefix() + name).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      reason = ErrnoOf(GetLastError());
    } else {
      temporary.clear();
      replaces_in_progress::Remove(this);
    }
  }
  Abandon();
  errno = reason;
  return reason == 0;
}

void AtomicReplace::Abandon() {
  if (file != nullptr) std::fclose(file);
  file = nullptr;
  if (temporary.empty()) return;
  const auto turn = replaces_in_progress::Turn();
  DeleteFileA((folder->Prefix() + temporary).c_str());
  replaces_in_progress::Remove(this);
  temporary.clear();
}

}  // namespace portable
