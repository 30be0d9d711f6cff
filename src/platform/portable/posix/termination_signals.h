// SIGINT, SIGTERM and SIGHUP (its terminal or session gone) as a file descriptor to wait on:
// while an instance exists, each of these signals writes a byte into a pipe, so a wait that
// includes the pipe wakes for a signal however late it starts waiting. A signal the process was
// started to ignore stays ignored, as a program started in the background of a shell or under
// nohup expects. One instance at a time.
#pragma once

#include <csignal>

namespace portable {

class TerminationSignals {
 public:
  TerminationSignals();
  ~TerminationSignals();  // back to the handling before
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Readable once a signal has come; -1 if no pipe could be made.
  int Descriptor() const { return readEnd; }
  // Whether a signal came since the last call.
  bool Take();

 private:
  int readEnd = -1;
  struct sigaction previousInterrupt {};
  struct sigaction previousTerminate {};
  struct sigaction previousHangUp {};
};

}  // namespace portable
