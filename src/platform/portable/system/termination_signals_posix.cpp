/*
 * Turns signals into a byte in a pipe, so that a wait can sleep in poll and still miss none. The
 * handler reaches its state through the globals here, which the constructor sets before it
 * installs the handler. The flag stays set for Wait, while Take empties the pipe.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/portable/system/termination_signals.h"

namespace portable {

namespace {

volatile sig_atomic_t writeEnd = -1;
volatile sig_atomic_t came = 0;

void Notify(int) {
  came = 1;
  const char byte = 0;
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
  errno = saved;
}

void Catch(int signal, struct sigaction& previous) {
  sigaction(signal, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;
  struct sigaction notify {};
  notify.sa_handler = Notify;
  sigemptyset(&notify.sa_mask);
  notify.sa_flags = SA_RESTART;
  sigaction(signal, &notify, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals() {
  came = 0;
  int ends[2];
  // Without blocking, a full pipe cannot stall the handler, and Take's read ends once the pipe is
  // empty.
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
  readEnd = ends[0];
  writeEnd = ends[1];
  Catch(SIGINT, previousInterrupt);
  Catch(SIGTERM, previousTerminate);
  Catch(SIGHUP, previousHangUp);
}

TerminationSignals::~TerminationSignals() {
  if (readEnd < 0) return;
  // The old handling comes back before the pipe closes, so no handler writes to a closed
  // descriptor.
  sigaction(SIGINT, &previousInterrupt, nullptr);
  sigaction(SIGTERM, &previousTerminate, nullptr);
  sigaction(SIGHUP, &previousHangUp, nullptr);
  close(writeEnd);
  writeEnd = -1;
  close(readEnd);
}

const volatile std::sig_atomic_t& TerminationSignals::Came() const { return came; }

bool TerminationSignals::Wait() const {
  if (readEnd < 0) return false;
  pollfd wait{readEnd, POLLIN, 0};
  while (!came) {
    // poll fails with EINTR even under SA_RESTART; the loop then looks at the flag again.
    if (poll(&wait, 1, -1) < 0 && errno != EINTR) return false;
  }
  return true;
}

bool TerminationSignals::Take() {
  bool taken = false;
  char bytes[16];
  while (readEnd >= 0 && read(readEnd, bytes, sizeof bytes) > 0) taken = true;
  return taken;
}

}  // namespace portable
