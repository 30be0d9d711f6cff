// The thread's message queue: posted messages in order, and the timers whose WM_TIMER messages
// are made only when nothing else is waiting, so that each timer has at most one pending.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/portable/win32_types.h"

namespace portable {

// Which messages a GetMessageA call takes: those of one window (or of any, when null) whose
// numbers lie in min ... max (or any, when both are 0).
struct MessageFilter {
  HWND window;
  UINT min;
  UINT max;

  bool Matches(HWND target, UINT message) const;
};

class MessageQueue {
 public:
  // The layer sleeps on purpose for at most half a second (while nothing can be seen); a longer
  // stall is the machine suspended or the process stopped: nobody saw its ticks, and replaying an
  // hour of them would keep the window from input and pictures for seconds.
  static constexpr std::uint64_t MAX_CATCH_UP_MS = 1000;

  void Post(const MSG& message);
  std::optional<MSG> TakePosted(const MessageFilter& filter);

  // Starts or restarts timer `id` of `window`, first due `period` ms after `now`.
  void SetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC callback, std::uint64_t now);
  bool KillTimer(HWND window, UINT_PTR id);
  // The WM_TIMER of the timer that has been due longest, which then becomes due one period
  // later: a layer that slept through several periods gets every tick due since, one after
  // another, still one pending per timer. Ticks more than MAX_CATCH_UP_MS behind are dropped.
  std::optional<MSG> TakeDueTimer(const MessageFilter& filter, std::uint64_t now);
  // How long until the next timer that the filter takes is due; none without such a timer.
  std::optional<std::uint64_t> TimeToNextTimer(const MessageFilter& filter,
                                               std::uint64_t now) const;

  // Drops the posted messages and timers of a window that is gone.
  void Forget(HWND window);

 private:
  struct Timer {
    HWND window;
    UINT_PTR id;
    UINT period;
    TIMERPROC callback;
    std::uint64_t due;
  };

  // The timer the filter takes that is due first.
  std::optional<std::size_t> NextTimer(const MessageFilter& filter) const;

  std::deque<MSG> posted;
  std::vector<Timer> timers;
};

}  // namespace portable
