// How a stop signal (SIGINT, SIGTERM, SIGHUP; Ctrl+C on Windows) ends a run: at once, whatever
// the run is doing, waiting for its turn at the folder or in the middle of a picture that takes
// seconds to draw or to write. The picture being written is abandoned (its temporary removed),
// the pictures already written stay, and the process ends with EXIT_INTERRUPTED.
#pragma once

#include <csignal>
#include <functional>

namespace interruption {

constexpr int EXIT_INTERRUPTED = 130;

// Takes the stop signals from here on: each runs `end` on a thread of its own, once every
// picture being written has been abandoned, then ends the process with EXIT_INTERRUPTED.
void Install(std::function<void()> end);

// Set once a stop signal came.
const volatile std::sig_atomic_t& Requested();

// For a thread that finds Requested set: the stop's own thread is ending the process, and says
// why; this one only waits for that.
[[noreturn]] void AwaitTheEnd();

}  // namespace interruption
