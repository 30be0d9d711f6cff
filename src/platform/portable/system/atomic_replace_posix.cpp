#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/portable/system/atomic_replace.h"
#include "platform/portable/system/replaces_in_progress.h"
#include "platform/portable/system/temporary_name.h"
#include "platform/portable/system/unpredictable_id.h"

// A temporary is locked (flock) for as long as its writer runs: that is how the next writer tells
// a killed writer's temporary from one that another process is writing at this moment.

namespace portable {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in the folder is still the file open as `descriptor`.
bool StillNamed(int folder, const char* name, int descriptor) {
  struct stat named {};
  struct stat opened {};
  return fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(descriptor, &opened) == 0 && SameFile(named, opened);
}

// Removes the temporary `name` if it is a file of the user's own that no writer holds.
void RemoveIfAbandoned(int folder, const char* name) {
  struct stat info {};
  if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_nlink != 1) return;
  const int descriptor =
      openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return;
  struct stat opened {};
  if (fstat(descriptor, &opened) == 0 && SameFile(info, opened) &&
      flock(descriptor, LOCK_EX | LOCK_NB) == 0 && StillNamed(folder, name, descriptor)) {
    unlinkat(folder, name, 0);
  }
  close(descriptor);
}

void RemoveAbandoned(int folder, const std::function<bool(const std::string&)>& isTemporary) {
  const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* entries = fdopendir(listed);
  if (entries == nullptr) {
    close(listed);
    return;
  }
  while (const dirent* entry = readdir(entries)) {
    if (isTemporary(entry->d_name)) RemoveIfAbandoned(folder, entry->d_name);
  }
  closedir(entries);
}

// A new file, never anything that already exists under the name, held locked. -1 with errno.
int CreateLocked(int folder, const std::string& name) {
  const int descriptor = openat(
      folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) return -1;
  // Where the file system has no locks the writer goes on unlocked: no other writer then takes
  // the temporary for abandoned, as none can lock it either.
  flock(descriptor, LOCK_EX);
  // A writer tidying up may have taken the name away before the lock was held.
  if (!StillNamed(folder, name.c_str(), descriptor)) {
    close(descriptor);
    errno = EEXIST;
    return -1;
  }
  return descriptor;
}

// 0 when what sits at `name` may be replaced: nothing, a regular file or a link.
int ObstructionAt(int folder, const std::string& name) {
  struct stat info {};
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : NOT_A_REGULAR_FILE;
}

}  // namespace

namespace replaces_in_progress {

void RemoveTemporary(const Folder& folder, const std::string& name) {
  unlinkat(folder.Descriptor(), name.c_str(), 0);
}

}  // namespace replaces_in_progress

void RemoveAbandonedTemporaries(const Folder& folder) {
  RemoveAbandoned(folder.Descriptor(), IsAnyTemporaryName);
}

bool AtomicReplace::Create(const Folder& in, const std::string& target) {
  Abandon();
  folder = &in;
  name = target;
  const std::string prefix = TemporaryPrefix(name);
  RemoveAbandoned(folder->Descriptor(),
                  [&prefix](const std::string& entry) { return IsTemporaryName(entry, prefix); });

  const auto turn = replaces_in_progress::Turn();
  for (int attempt = 0; attempt < UNPREDICTABLE_NAME_ATTEMPTS; ++attempt) {
    const std::string candidate = NewTemporaryName(name);
    const int descriptor = CreateLocked(folder->Descriptor(), candidate);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    file = fdopen(descriptor, "wb");
    if (file != nullptr) {
      temporary = candidate;
      replaces_in_progress::Add(this, *folder, temporary);
      return true;
    }
    const int reason = errno;
    unlinkat(folder->Descriptor(), candidate.c_str(), 0);
    close(descriptor);
    errno = reason;
    return false;
  }
  return false;
}

// The rename happens while the temporary is still open, and so locked: no other writer can take
// it for abandoned in between.
bool AtomicReplace::Commit() {
  int reason = file == nullptr ? EBADF : 0;
  if (reason == 0 && std::fflush(file) != 0) reason = errno;
  if (reason == 0 && fsync(fileno(file)) != 0) reason = errno;
  if (reason == 0) reason = ObstructionAt(folder->Descriptor(), name);
  if (reason == 0) {
    const auto turn = replaces_in_progress::Turn();
    if (renameat(folder->Descriptor(), temporary.c_str(), folder->Descriptor(), name.c_str()) !=
        0) {
      reason = errno;
    } else {
      temporary.clear();  // it is the target now
      replaces_in_progress::Remove(this);
    }
  }
  Abandon();
  errno = reason;
  return reason == 0;
}

void AtomicReplace::Abandon() {
  if (file == nullptr) return;
  {
    const auto turn = replaces_in_progress::Turn();
    if (!temporary.empty()) unlinkat(folder->Descriptor(), temporary.c_str(), 0);
    replaces_in_progress::Remove(this);
  }
  std::fclose(file);
  file = nullptr;
  temporary.clear();
}

}  // namespace portable
