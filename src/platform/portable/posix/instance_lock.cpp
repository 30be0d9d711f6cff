#include "platform/portable/posix/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace portable {

namespace {

// The lock's folder is made if needed, and must be the user's own and closed to everyone else:
// whoever may write in it could plant a lock there. Empty when it is, or why not.
std::string CheckPrivateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return folder + ": " + std::strerror(errno);
  }
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return folder + ": " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    return folder + ": not a folder of the user's own";
  }
  if ((info.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return folder + ": open to other users (mode " + mode + ")";
  }
  return {};
}

// Opens the lock file, or -1 with `problem` saying why it cannot be used. The file must be a
// plain file of the user's own, and is never followed through a link.
int OpenLockFile(const std::string& path, std::string& problem) {
  problem = CheckPrivateFolder(path.substr(0, path.find_last_of('/')));
  if (!problem.empty()) return -1;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem = path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    problem = path + ": not a file of the user's own";
    return -1;
  }
  return fd;
}

// Takes the lock if it is free; true only if someone else holds it. Any other failure (a file
// system without locks) counts as free, so that it cannot keep the program from starting.
bool HeldByOther(int fd) { return flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK; }

// Keeps letters, digits, '.', '-' and '_' of a name part; everything else becomes '_'.
std::string FileNamePart(const std::string& text) {
  std::string part = text;
  for (char& c : part) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return part;
}

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::TryAcquire(const std::string& path,
                                                       std::string& problem) {
  const int fd = OpenLockFile(path, problem);
  if (fd >= 0 && HeldByOther(fd)) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

bool InstanceLock::IsHeld(const std::string& path, std::string& problem) {
  const int fd = OpenLockFile(path, problem);
  if (fd < 0) return false;
  const bool held = HeldByOther(fd);
  close(fd);  // closing also lets go of the lock we may just have taken
  return held;
}

std::string InstanceLock::PathFor(const std::string& name, const std::string& scope) {
  const std::string file = FileNamePart(scope) + "-" + FileNamePart(name) + ".lock";
  const std::string user = std::to_string(getuid());
  // Named by the user alone, never by XDG_RUNTIME_DIR: a copy started with another runtime
  // folder must still find the lock.
  const std::string runtime = "/run/user/" + user;
  struct stat info {};
  if (lstat(runtime.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()) {
    return runtime + "/tintflux-" + file;
  }
  return "/tmp/tintflux-" + user + "/" + file;
}

InstanceLock::~InstanceLock() {
  if (fd >= 0) close(fd);
}

}  // namespace portable
