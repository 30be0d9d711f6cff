// A lock that processes take turns on through a lock file in a folder. The system lets go of it
// however its holder ends, a kill included. The file is never followed through a link and must be
// a regular file of the user's own: another user who can write the folder can keep a lock from
// being taken, never make its holder open anything else. Where the file system has no locks, a
// lock is held at once: nothing is serialised there, nothing kept from going on either.
//
// A holder may remove the file while it holds it (Remove): whoever opened it meanwhile sees, once
// it holds it, that it no longer has the name, and takes the lock afresh. Whoever must wait for a
// lock tries again now and then, so that it can answer anything else meanwhile.
#pragma once

#include <memory>
#include <string>

#include "platform/portable/system/folder.h"

namespace portable {

class LockFile {
 public:
  // The lock `name` in `folder` (the file made if missing, mode 0600) if no one holds it; null
  // with errno EWOULDBLOCK if someone does, or another reason if the file cannot be used (ELOOP
  // for a link, EPERM for a file that is not a regular file of the user's own).
  static std::unique_ptr<LockFile> TryHold(const Folder& folder, const std::string& name);

  ~LockFile();  // lets go; the file stays unless removed
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  // Removes the file while still holding it, for a lock file that should not outlive its work.
  void Remove();

 private:
#ifdef _WIN32
  using Handle = void*;
#else
  using Handle = int;
#endif
  LockFile(const Folder& folder, std::string name, Handle handle)
      : folder(folder), name(std::move(name)), handle(handle) {}

  const Folder& folder;
  std::string name;
  Handle handle;
};

}  // namespace portable
