#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/portable/system/folder.h"

namespace portable {

std::unique_ptr<Folder> Folder::Open(const std::string& path) {
  // Readable, so that it can be listed and flushed.
  const int descriptor =
      open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) return std::unique_ptr<Folder>(new Folder(descriptor));
  if (errno != EACCES) return nullptr;
    // A folder that may be written but not listed can still be written in.
#ifdef O_PATH
  const int writable = open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (writable >= 0) return std::unique_ptr<Folder>(new Folder(writable));
  errno = EACCES;
#endif
  return nullptr;
}

std::unique_ptr<Folder> Folder::OpenParent(const std::string& path, std::string& name) {
  const std::size_t separator = path.find_last_of("/");
  name = separator == std::string::npos ? path : path.substr(separator + 1);
  return Open(separator == std::string::npos ? "" : path.substr(0, separator + 1));
}

Folder::~Folder() { close(descriptor); }

bool Folder::Flush() const { return fsync(descriptor) == 0; }

}  // namespace portable
