/*
 * Opens a path, has the system flush it and closes it, turning a failure to open or flush into an
 * exception that carries errno.
 */
#include "render/durable_files.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Reads errno, so nothing that may change it can run between the failed call and this one.
[[noreturn]] void Fail(const char* what, const fs::path& path) {
  throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

}  // namespace

#ifdef _WIN32

void SyncFile(const fs::path& file) {
  const int fd = _wopen(file.c_str(), _O_RDWR | _O_BINARY);
  if (fd < 0) Fail("cannot open to flush", file);
  const bool flushed = _commit(fd) == 0;
  const int reason = errno;
  _close(fd);
  errno = reason;
  if (!flushed) Fail("cannot flush to the disk", file);
}

void SyncFolder(const fs::path&) {}

#else

namespace {

void Sync(const fs::path& path, int flags) {
  // A symbolic link as the last part of the path is refused, not followed.
  const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) Fail("cannot open to flush", path);
  const bool flushed = fsync(fd) == 0;
  // Kept because close may overwrite errno.
  const int reason = errno;
  close(fd);
  errno = reason;
  if (!flushed) Fail("cannot flush to the disk", path);
}

}  // namespace

// O_NONBLOCK keeps the open from hanging if the name is a FIFO.
void SyncFile(const fs::path& file) { Sync(file, O_RDONLY | O_NONBLOCK); }

void SyncFolder(const fs::path& folder) { Sync(folder, O_RDONLY | O_DIRECTORY); }

#endif
