/*
 * Keeps the first failure of a save in writeError, which turns every later write away and is the
 * reason Commit then reports.
 */
#include "pictures/atomic_file.h"

#include <cerrno>
#include <cstring>

const char* FailureText(int reason) {
  if (reason == NOT_A_REGULAR_FILE) return "not a regular file, left as it is";
  return std::strerror(reason);
}

AtomicFile::AtomicFile(const volatile std::sig_atomic_t* stop) : stop(stop) {}

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Write(const void* data, std::size_t size) {
  if (writeError != 0) return false;
  if (file == nullptr) {
    writeError = EBADF;
  } else if (stop != nullptr && *stop) {
    writeError = EINTR;
  } else if (size > 0) {
    // fwrite may fall short without setting errno: clearing it first keeps a stale reason out, and
    // EIO fills the gap.
    errno = 0;
    if (std::fwrite(data, 1, size, file) != size) writeError = errno != 0 ? errno : EIO;
  }
  return writeError == 0;
}

void AtomicFile::Fail(int reason) {
  if (writeError == 0) writeError = reason;
}
