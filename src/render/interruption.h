// How a stop signal (SIGINT, SIGTERM, SIGHUP) ends a run. While the pictures are being made it
// ends the run at once, even in the middle of a picture that takes seconds to draw or to write:
// what the run staged is removed and the process ends with EXIT_INTERRUPTED. While they are being
// put in place it waits: the commit always finishes.
#pragma once

#include <csignal>
#include <functional>

namespace interruption {

constexpr int EXIT_INTERRUPTED = 130;

// Takes the stop signals from here on; until Arm they only set Requested. Also makes a file
// that grows past the size limit a failed write rather than the end of the process.
void Install();

// Set once a stop signal came.
const volatile std::sig_atomic_t& Requested();

// From now on a stop signal runs `abandon` (on a thread other than the run's) and ends the
// process with EXIT_INTERRUPTED; if one came already, that happens at once.
void Arm(std::function<void()> abandon);

// Takes the end back into the caller's hands: a stop signal only sets Requested again. Does not
// return if a stop signal is ending the process at that moment.
void Disarm();

}  // namespace interruption
