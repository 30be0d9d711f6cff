#include "render/writer_lock.h"

#include <cerrno>

#ifdef _WIN32
#include "platform/win32.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32

namespace {

// Opened without sharing: while its writer lives, nobody else can open the file.
HANDLE OpenUnshared(const std::filesystem::path& path, DWORD disposition) {
  return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::unique_ptr<WriterLock> WriterLock::Create(const std::filesystem::path& path) {
  const HANDLE handle = OpenUnshared(path, CREATE_NEW);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = GetLastError() == ERROR_FILE_EXISTS ? EEXIST : EACCES;
    return nullptr;
  }
  return std::unique_ptr<WriterLock>(new WriterLock(path, handle));
}

std::unique_ptr<WriterLock> WriterLock::TakeOverAbandoned(const std::filesystem::path& path) {
  const HANDLE handle = OpenUnshared(path, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::unique_ptr<WriterLock>(new WriterLock(path, handle));
}

std::unique_ptr<WriterLock> WriterLock::Wait(const std::filesystem::path& path) {
  for (;;) {
    const HANDLE handle = OpenUnshared(path, OPEN_ALWAYS);
    if (handle != INVALID_HANDLE_VALUE)
      return std::unique_ptr<WriterLock>(new WriterLock(path, handle));
    if (GetLastError() != ERROR_SHARING_VIOLATION) {
      errno = EACCES;
      return nullptr;
    }
    Sleep(10);
  }
}

WriterLock::~WriterLock() {
  if (!removed) CloseHandle(handle);
}

void WriterLock::Remove() {
  CloseHandle(handle);  // an unshared open file cannot be deleted, not even by its holder
  DeleteFileW(path.c_str());
  removed = true;
}

#else

namespace {

// Whether `fd` is still the file at `path`: a run that cleared away an abandoned lock may have
// removed it between our open and our lock.
bool StillAtPath(int fd, const std::filesystem::path& path) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

bool Lock(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool OwnRegularFile(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
}

bool WaitForLock(int fd) {
  int result = 0;
  while ((result = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  return result == 0;
}

}  // namespace

std::unique_ptr<WriterLock> WriterLock::Create(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  // Taken already, or removed, by a run clearing away what it took for abandoned. A file system
  // without locks lets the run go on: there, no run can take anything over either.
  const bool taken = !Lock(fd) && errno == EWOULDBLOCK;
  if (taken || !StillAtPath(fd, path)) {
    close(fd);
    errno = EWOULDBLOCK;
    return nullptr;
  }
  return std::unique_ptr<WriterLock>(new WriterLock(path, fd));
}

std::unique_ptr<WriterLock> WriterLock::TakeOverAbandoned(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!OwnRegularFile(fd) || !Lock(fd) || !StillAtPath(fd, path)) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<WriterLock>(new WriterLock(path, fd));
}

// The holder removes the file while still holding it: a run that opened it meanwhile finds, once
// it holds it, that the file is no longer at the path, and starts again.
std::unique_ptr<WriterLock> WriterLock::Wait(const std::filesystem::path& path) {
  for (;;) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    if (!OwnRegularFile(fd)) {
      close(fd);
      errno = EPERM;
      return nullptr;
    }
    if (!WaitForLock(fd)) {
      // A file system without locks: as in Create, the run goes on unserialised.
      if (errno == ENOLCK || errno == EOPNOTSUPP)
        return std::unique_ptr<WriterLock>(new WriterLock(path, fd));
      const int reason = errno;
      close(fd);
      errno = reason;
      return nullptr;
    }
    if (StillAtPath(fd, path)) return std::unique_ptr<WriterLock>(new WriterLock(path, fd));
    close(fd);
  }
}

WriterLock::~WriterLock() { close(handle); }

// Removed while still held, so no other run can take it over in between.
void WriterLock::Remove() {
  unlink(path.c_str());
  removed = true;
}

#endif
