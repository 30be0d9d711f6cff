// The stop signals as one event to wait on: SIGINT, SIGTERM and SIGHUP (its terminal or session
// gone) on POSIX systems; Ctrl+C, Ctrl+Break and the console's close on Windows. While an
// instance exists, each of them sets a flag and wakes whoever waits, however late the wait
// starts. A signal the process was started to ignore stays ignored, as a program started in the
// background of a shell or under nohup expects. One instance at a time.
#pragma once

#include <csignal>

namespace portable {

class TerminationSignals {
 public:
  TerminationSignals();
  ~TerminationSignals();  // back to the handling before
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Set once a signal has come, for work that checks now and then; never cleared.
  const volatile std::sig_atomic_t& Came() const;
  // Waits until a signal has come (at once if one came already); false if none can be waited for.
  bool Wait() const;
  // Whether a signal came since the last call.
  bool Take();

#ifndef _WIN32
  // Readable once a signal has come and until Take, to wait on beside other descriptors; -1 if
  // no pipe could be made.
  int Descriptor() const { return readEnd; }

 private:
  int readEnd = -1;
  struct sigaction previousInterrupt {};
  struct sigaction previousTerminate {};
  struct sigaction previousHangUp {};
#endif
};

}  // namespace portable
