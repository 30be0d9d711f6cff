#include "render/interruption.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/portable/system/atomic_replace.h"
#include "platform/portable/system/termination_signals.h"

namespace interruption {

namespace {

// Never destroyed: the thread that waits on them lives as long as the process.
portable::TerminationSignals* signals = nullptr;

}  // namespace

void Install(std::function<void()> end) {
  signals = new portable::TerminationSignals;
  std::thread([end = std::move(end)] {
    if (!signals->Wait()) return;
    portable::AbandonEveryReplace();
    end();
    std::_Exit(EXIT_INTERRUPTED);
  }).detach();
}

const volatile std::sig_atomic_t& Requested() { return signals->Came(); }

void AwaitTheEnd() {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace interruption
