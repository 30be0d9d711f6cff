/*
 * Notices a standard output that is closed at the start, puts /dev/null in its place and keeps a
 * flag of it.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/portable/system/standard_output.h"
#include "platform/portable/system/standard_output_closed.h"

namespace portable {

namespace {

bool closed = false;

}  // namespace

void GuardStandardOutput() {
  if (fcntl(STDOUT_FILENO, F_GETFD) >= 0 || errno != EBADF) return;
  closed = true;
  const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // open gives the lowest free number, so it lands elsewhere only if standard input is closed too.
  if (fd >= 0 && fd != STDOUT_FILENO) {
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
}

bool StandardOutputWasClosed() { return closed; }

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

}  // namespace portable
