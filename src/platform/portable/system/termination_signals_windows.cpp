/*
 * Turns console events into a flag for Came, a kernel event for Wait and a separate mark for Take,
 * so that taking a signal leaves the other two set.
 */
#include "platform/portable/system/termination_signals.h"
#include "platform/win32.h"

namespace portable {

namespace {

volatile std::sig_atomic_t came = 0;
volatile LONG untaken = 0;
HANDLE event = nullptr;

// The system runs the handler on a thread of its own.
BOOL WINAPI Notify(DWORD) {
  came = 1;
  InterlockedExchange(&untaken, 1);
  SetEvent(event);
  return TRUE;
}

}  // namespace

TerminationSignals::TerminationSignals() {
  came = 0;
  // Manual reset: once set, the event stays set, and every later Wait returns at once.
  event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (event != nullptr) SetConsoleCtrlHandler(Notify, TRUE);
}

TerminationSignals::~TerminationSignals() {
  if (event == nullptr) return;
  // The handler is withdrawn before its event is closed.
  SetConsoleCtrlHandler(Notify, FALSE);
  CloseHandle(event);
  event = nullptr;
}

const volatile std::sig_atomic_t& TerminationSignals::Came() const { return came; }

bool TerminationSignals::Wait() const {
  return event != nullptr && WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0;
}

bool TerminationSignals::Take() { return InterlockedExchange(&untaken, 0) != 0; }

}  // namespace portable
