// A lock that the running copies of the program share through a lock file (the system's lock
// file), so it goes away with the process that holds it, however that process ends. Where the user
// has no runtime folder in /run/user, the lock file lives in a folder of the user's own in /tmp. A
// lock file, or a folder of locks, that is not the user's own is never trusted: another user must
// not be able to keep the program from starting by planting and holding one.
#pragma once

#include <memory>
#include <string>

#include "platform/portable/system/folder.h"
#include "platform/portable/system/lock_file.h"

namespace portable {

class InstanceLock {
 public:
  // The lock, or null if another copy holds it. Its folder is made (0700) if needed. A lock that
  // cannot be used safely (a folder or file that is not the user's own or is open to others, or
  // one that cannot be opened) holds nothing, so that it never keeps the program from starting;
  // `problem` then says why.
  static std::unique_ptr<InstanceLock> TryAcquire(const std::string& path, std::string& problem);
  // Whether another copy holds the lock now, asked without keeping it; `problem` as above.
  static bool IsHeld(const std::string& path, std::string& problem);
  // Where the lock of `name` lives for this user and `scope` (e.g. the display's identity): in
  // /run/user/<user id> when it is the user's, or else in the folder /tmp/tintflux-<user id>.
  static std::string PathFor(const std::string& name, const std::string& scope);

  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

 private:
  InstanceLock(std::unique_ptr<Folder> folder, std::unique_ptr<LockFile> lock)
      : folder(std::move(folder)), lock(std::move(lock)) {}

  std::unique_ptr<Folder> folder;  // null, as the lock, when the lock could not be used
  std::unique_ptr<LockFile> lock;
};

}  // namespace portable
