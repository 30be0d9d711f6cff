#include "platform/portable/display/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace portable {

namespace {

// Opens the lock file, or -1. The file is the user's own and is never followed through a link.
int OpenLockFile(const std::string& path) {
  return open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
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

std::unique_ptr<InstanceLock> InstanceLock::TryAcquire(const std::string& path) {
  const int fd = OpenLockFile(path);
  if (fd >= 0 && HeldByOther(fd)) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

bool InstanceLock::IsHeld(const std::string& path) {
  const int fd = OpenLockFile(path);
  if (fd < 0) return false;
  const bool held = HeldByOther(fd);
  close(fd);  // closing also lets go of the lock we may just have taken
  return held;
}

std::string InstanceLock::PathFor(const std::string& name, const std::string& scope) {
  const std::string file = FileNamePart(scope) + "-" + FileNamePart(name) + ".lock";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/tintflux-" + file;
  return "/tmp/tintflux-" + std::to_string(getuid()) + "-" + file;
}

InstanceLock::~InstanceLock() {
  if (fd >= 0) close(fd);
}

}  // namespace portable
