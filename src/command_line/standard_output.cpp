#include "command_line/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int FinishStandardOutput(const char* program, int status) {
  // A write that failed before (text longer than the buffer) leaves only the error flag.
  const int reason = std::fflush(stdout) != 0 ? errno : std::ferror(stdout) != 0 ? EIO : 0;
  if (reason == 0) return status;
  std::fprintf(stderr, "%s: cannot write to the standard output: %s\n", program,
               std::strerror(reason));
  return 1;
}
