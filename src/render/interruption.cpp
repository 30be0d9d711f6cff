#include "render/interruption.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace interruption {

namespace {

enum State { WAITING, ARMED, DISARMED, ENDING };

std::atomic<int> state{WAITING};
std::function<void()> abandonRun;
volatile std::sig_atomic_t requested = 0;

void OnStop() {
  requested = 1;
  int expected = ARMED;
  if (!state.compare_exchange_strong(expected, ENDING)) return;
  abandonRun();
  std::_Exit(EXIT_INTERRUPTED);
}

[[noreturn]] void WaitForTheEnd() {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

#ifdef _WIN32

// The system runs the handler on a thread of its own.
void OnSignal(int number) {
  std::signal(number, OnSignal);
  OnStop();
}

#else

// The signals are blocked in every thread of the run and taken here, where the run's own files can
// be removed safely, not in a handler that may land in the middle of anything.
void TakeSignals(sigset_t signals) {
  for (;;) {
    int number = 0;
    if (sigwait(&signals, &number) == 0) OnStop();
  }
}

#endif

}  // namespace

void Install() {
#ifdef _WIN32
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGBREAK, OnSignal);
#else
  std::signal(SIGXFSZ, SIG_IGN);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread(TakeSignals, signals).detach();
#endif
}

const volatile std::sig_atomic_t& Requested() { return requested; }

void Arm(std::function<void()> abandon) {
  abandonRun = std::move(abandon);
  state = ARMED;
  if (requested) OnStop();
  if (state == ENDING) WaitForTheEnd();
}

void Disarm() {
  int expected = ARMED;
  if (state.compare_exchange_strong(expected, DISARMED)) return;
  if (expected == ENDING) WaitForTheEnd();
  state = DISARMED;
}

}  // namespace interruption
