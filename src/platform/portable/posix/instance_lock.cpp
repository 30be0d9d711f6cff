#include "platform/portable/posix/instance_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/portable/system/folder.h"
#include "platform/portable/system/lock_file.h"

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

namespace {

// The lock file's folder and the lock, or why they cannot be used (`problem`); the lock is null
// when someone else holds it or it cannot be used.
struct Taken {
  std::unique_ptr<Folder> folder;
  std::unique_ptr<LockFile> lock;
  bool heldByOther = false;
};

Taken Take(const std::string& path, std::string& problem) {
  Taken taken;
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = path.substr(0, slash);
  problem = CheckPrivateFolder(folder);
  if (!problem.empty()) return taken;
  taken.folder = Folder::Open(folder);
  if (taken.folder == nullptr) {
    problem = folder + ": " + std::strerror(errno);
    return taken;
  }
  taken.lock = LockFile::TryHold(*taken.folder, path.substr(slash + 1));
  if (taken.lock != nullptr) return taken;
  taken.heldByOther = errno == EWOULDBLOCK;
  if (!taken.heldByOther) {
    problem =
        path + ": " + (errno == EPERM ? "not a file of the user's own" : std::strerror(errno));
  }
  return taken;
}

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::TryAcquire(const std::string& path,
                                                       std::string& problem) {
  Taken taken = Take(path, problem);
  if (taken.heldByOther) return nullptr;
  return std::unique_ptr<InstanceLock>(
      new InstanceLock(std::move(taken.folder), std::move(taken.lock)));
}

bool InstanceLock::IsHeld(const std::string& path, std::string& problem) {
  return Take(path, problem).heldByOther;  // a lock just taken goes again at once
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

InstanceLock::~InstanceLock() = default;

}  // namespace portable
