#include "platform/portable/system/standard_output.h"

#include <cerrno>

#include "platform/portable/system/standard_output_closed.h"

namespace portable {

bool WriteStandardOutput(const std::string& text) {
  if (StandardOutputWasClosed()) {
    errno = EBADF;
    return false;
  }
  errno = 0;
  // A write that failed before (text longer than the buffer) leaves only the error flag.
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  if (written && !std::ferror(stdout)) return true;
  if (errno == 0) errno = EIO;
  return false;
}

}  // namespace portable
