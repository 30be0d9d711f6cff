// A lock that the running copies of the program share through a lock file: held with flock, so
// it goes away with the process that holds it, however that process ends.
#pragma once

#include <memory>
#include <string>

namespace portable {

class InstanceLock {
 public:
  // The lock, or null if another holder has it. Where the lock file cannot be opened at all, the
  // lock holds nothing, so that a lock file the user cannot open never keeps the program from
  // starting.
  static std::unique_ptr<InstanceLock> TryAcquire(const std::string& path);
  // Whether someone else holds the lock now, asked without keeping it.
  static bool IsHeld(const std::string& path);
  // Where the lock of `name` lives for this user and `scope` (e.g. the display): in
  // $XDG_RUNTIME_DIR, or else in /tmp with the user's id in the file name.
  static std::string PathFor(const std::string& name, const std::string& scope);

  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

 private:
  explicit InstanceLock(int descriptor) : fd(descriptor) {}

  int fd;
};

}  // namespace portable
