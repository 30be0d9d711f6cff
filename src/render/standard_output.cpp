/*
 * Makes lost output show up as an error: Guard notes a closed descriptor, and Write either refuses
 * from then on or flushes at once, so a failure surfaces in its own call.
 */
#include "render/standard_output.h"

#include <cerrno>
#include <cstdio>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace standard_output {

namespace {

bool closed = false;

}  // namespace

void Guard() {
#ifndef _WIN32
  if (fcntl(STDOUT_FILENO, F_GETFD) >= 0 || errno != EBADF) return;
  closed = true;
  const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // open picks the lowest free descriptor, which is 0 if stdin is closed too.
  if (fd >= 0 && fd != STDOUT_FILENO) {
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
#endif
}

bool Write(const std::string& text) {
  if (closed) {
    errno = EBADF;
    return false;
  }
  errno = 0;
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  if (written && !std::ferror(stdout)) return true;
  if (errno == 0) errno = EIO;
  return false;
}

}  // namespace standard_output
