/*
 * Streams an encoder's bytes into an atomic replace while writeError latches the first failure:
 * from then on writes are refused, and Commit drops the temporary. Create clears the latch, so it
 * comes before the writes.
 */
#include "pictures/atomic_file.h"

#include <cerrno>
#include <cstring>

const char* FailureText(int reason) {
  if (reason == NOT_A_REGULAR_FILE) return "not a regular file, left as it is";
  return std::strerror(reason);
}

AtomicFile::AtomicFile(const volatile std::sig_atomic_t* stop) : stop(stop) {}

AtomicFile::~AtomicFile() { replace.Abandon(); }

bool AtomicFile::Create(const std::string& target) {
  replace.Abandon();
  std::string name;
  // Kept in a member because the folder has to outlive the save made in it.
  ownFolder = portable::Folder::OpenParent(target, name);
  return ownFolder != nullptr && Create(*ownFolder, name);
}

bool AtomicFile::Create(const portable::Folder& folder, const std::string& name) {
  writeError = 0;
  created = replace.Create(folder, name);
  return created;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
  if (writeError != 0) return false;
  if (!created) {
    writeError = EBADF;
  } else if (stop != nullptr && *stop) {
    writeError = EINTR;
  } else if (!replace.Write(data, size)) {
    writeError = errno;
  }
  return writeError == 0;
}

void AtomicFile::Fail(int reason) {
  if (writeError == 0) writeError = reason;
}

bool AtomicFile::Commit() {
  // After a successful commit, a Write without a new Create records EBADF.
  created = false;
  if (writeError != 0) {
    replace.Abandon();
    // Set after Abandon, whose cleanup could overwrite errno.
    errno = writeError;
    return false;
  }
  return replace.Commit();
}
