#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/portable/system/lock_file.h"

namespace portable {

namespace {

// The lock file, opened without following a link and checked to be the user's own regular
// file; -1 with errno.
int OpenLockFile(const Folder& folder, const std::string& name) {
  const int fd = openat(folder.Descriptor(), name.c_str(),
                        O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

// Whether `fd` still has the name: a holder may have removed it between our open and our lock.
bool StillNamed(const Folder& folder, const std::string& name, int fd) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 &&
         fstatat(folder.Descriptor(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

enum class Taken { HELD, BUSY, GONE };

// Takes the lock on `fd` if it is free; any failure other than a holder (a file system without
// locks) counts as taken.
Taken Take(const Folder& folder, const std::string& name, int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return Taken::BUSY;
  return StillNamed(folder, name, fd) ? Taken::HELD : Taken::GONE;
}

}  // namespace

std::unique_ptr<LockFile> LockFile::TryHold(const Folder& folder, const std::string& name) {
  for (;;) {
    const int fd = OpenLockFile(folder, name);
    if (fd < 0) return nullptr;
    const Taken taken = Take(folder, name, fd);
    if (taken == Taken::HELD) return std::unique_ptr<LockFile>(new LockFile(folder, name, fd));
    close(fd);
    if (taken == Taken::BUSY) {
      errno = EWOULDBLOCK;
      return nullptr;
    }
  }
}

LockFile::~LockFile() { close(handle); }

// Only while the name is still this file's: another user who can write the folder may have put
// a file of theirs there.
void LockFile::Remove() {
  if (StillNamed(folder, name, handle)) unlinkat(folder.Descriptor(), name.c_str(), 0);
}

}  // namespace portable
