#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pictures/atomic_file.h"
#include "pictures/temporary_name.h"
#include "pictures/unpredictable_id.h"

// A temporary is locked (flock) for as long as its save runs: that is how the next save tells a
// killed save's temporary from one that another copy of the program is writing at this moment.

namespace {

// A folder that may be written but not listed can still be saved in.
#ifdef O_PATH
constexpr int FOLDER_ACCESS = O_PATH;
#else
constexpr int FOLDER_ACCESS = O_RDONLY;
#endif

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

// Removes the temporary `name` if it is a file of ours that no save holds.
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

void RemoveAbandonedTemporaries(int folder, const std::string& pictureName) {
  const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* entries = fdopendir(listed);
  if (entries == nullptr) {
    close(listed);
    return;
  }
  const std::string prefix = TemporaryPrefix(pictureName);
  while (const dirent* entry = readdir(entries)) {
    if (IsTemporaryName(entry->d_name, prefix)) RemoveIfAbandoned(folder, entry->d_name);
  }
  closedir(entries);
}

// A new file, never anything that already exists under the name, held locked. -1 with errno.
int CreateLocked(int folder, const std::string& name) {
  const int descriptor = openat(
      folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) return -1;
  // Where the file system has no locks the save goes on unlocked: no other save then takes the
  // temporary for abandoned, as none can lock it either.
  flock(descriptor, LOCK_EX);
  // A save tidying up may have taken the name away before the lock was held.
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

bool AtomicFile::Create(const std::string& target) {
  Abandon();
  const std::size_t slash = target.rfind('/');
  folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  name = slash == std::string::npos ? target : target.substr(slash + 1);
  folderDescriptor =
      open(folder.empty() ? "." : folder.c_str(), FOLDER_ACCESS | O_DIRECTORY | O_CLOEXEC);
  if (folderDescriptor < 0) return false;
  RemoveAbandonedTemporaries(folderDescriptor, name);

  for (int attempt = 0; attempt < UNPREDICTABLE_NAME_ATTEMPTS; ++attempt) {
    const std::string candidate = NewTemporaryName(name);
    const int descriptor = CreateLocked(folderDescriptor, candidate);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    file = fdopen(descriptor, "wb");
    if (file != nullptr) {
      temporary = candidate;
      writeError = 0;
      return true;
    }
    const int reason = errno;
    unlinkat(folderDescriptor, candidate.c_str(), 0);
    close(descriptor);
    errno = reason;
    break;
  }
  const int reason = errno;
  Abandon();
  errno = reason;
  return false;
}

// The rename happens while the temporary is still open, and so locked: no other save can take it
// for abandoned in between.
bool AtomicFile::Commit() {
  int reason = writeError;
  if (file == nullptr && reason == 0) reason = EBADF;
  if (reason == 0 && std::fflush(file) != 0) reason = errno;
  if (reason == 0 && fsync(fileno(file)) != 0) reason = errno;
  if (reason == 0) reason = ObstructionAt(folderDescriptor, name);
  if (reason == 0 &&
      renameat(folderDescriptor, temporary.c_str(), folderDescriptor, name.c_str()) != 0) {
    reason = errno;
  }
  if (reason == 0) temporary.clear();  // it is the target now
  Abandon();
  errno = reason;
  return reason == 0;
}

void AtomicFile::Abandon() {
  if (file != nullptr) {
    if (!temporary.empty()) unlinkat(folderDescriptor, temporary.c_str(), 0);
    std::fclose(file);
    file = nullptr;
  }
  temporary.clear();
  if (folderDescriptor >= 0) close(folderDescriptor);
  folderDescriptor = -1;
}
