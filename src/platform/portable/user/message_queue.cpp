/*
 * Keeps posted messages in order of arrival and timers as due times, and hands out the first that
 * passes a filter. Timer messages are not stored: one is made at the moment a due timer is taken,
 * and its due time moves on. Nothing here reads a clock; callers pass the time in.
 */
#include "platform/portable/user/message_queue.h"

#include <algorithm>

namespace portable {

bool MessageFilter::Matches(HWND target, UINT message) const {
  // Zero for both bounds means no limit. A message without a window passes only a filter that
  // names no window.
  const bool anyMessage = min == 0 && max == 0;
  return (window == nullptr || target == window) &&
         (anyMessage || (message >= min && message <= max));
}

void MessageQueue::Post(const MSG& message) { posted.push_back(message); }

std::optional<MSG> MessageQueue::TakePosted(const MessageFilter& filter) {
  const auto found = std::find_if(posted.begin(), posted.end(), [&](const MSG& message) {
    return filter.Matches(message.hwnd, message.message);
  });
  if (found == posted.end()) return std::nullopt;
  const MSG message = *found;
  posted.erase(found);
  return message;
}

// Setting an existing timer again replaces it and restarts its period. The period must not be
// zero, as TakeDueTimer divides by it.
void MessageQueue::SetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC callback,
                            std::uint64_t now) {
  KillTimer(window, id);
  timers.push_back({window, id, period, callback, now + period});
}

bool MessageQueue::KillTimer(HWND window, UINT_PTR id) {
  return std::erase_if(timers, [&](const Timer& timer) {
           return timer.window == window && timer.id == id;
         }) > 0;
}

std::optional<std::size_t> MessageQueue::NextTimer(const MessageFilter& filter) const {
  std::optional<std::size_t> next;
  for (std::size_t i = 0; i < timers.size(); ++i) {
    // The strict comparison lets the timer that stands first in the list win when two are due
    // together.
    if (filter.Matches(timers[i].window, WM_TIMER) &&
        (!next || timers[i].due < timers[*next].due)) {
      next = i;
    }
  }
  return next;
}

std::optional<MSG> MessageQueue::TakeDueTimer(const MessageFilter& filter, std::uint64_t now) {
  const std::optional<std::size_t> next = NextTimer(filter);
  if (!next || timers[*next].due > now) return std::nullopt;
  Timer& timer = timers[*next];
  // Rounded up to whole periods: with a period of 10 and a timer 25 ms beyond the limit, (25 + 9)
  // / 10 * 10 skips 30 ms, which leaves it 5 ms inside.
  if (now - timer.due > MAX_CATCH_UP_MS) {
    // Keep the timer's phase: skip whole periods until the oldest tick kept is within reach.
    timer.due +=
        (now - timer.due - MAX_CATCH_UP_MS + timer.period - 1) / timer.period * timer.period;
  }
  // Counted from the due time, not from now, so a late fetch causes no drift and ticks still owed
  // come out one per call.
  timer.due += timer.period;
  MSG message{};
  message.hwnd = timer.window;
  message.message = WM_TIMER;
  message.wParam = timer.id;
  // Without a callback this is 0, and DispatchMessageA then sends the message to the window
  // instead.
  message.lParam = reinterpret_cast<LPARAM>(timer.callback);
  message.time = static_cast<DWORD>(now);
  return message;
}

std::optional<std::uint64_t> MessageQueue::TimeToNextTimer(const MessageFilter& filter,
                                                           std::uint64_t now) const {
  const std::optional<std::size_t> next = NextTimer(filter);
  if (!next) return std::nullopt;
  const std::uint64_t due = timers[*next].due;
  return due > now ? due - now : 0;
}

// Drops both what is posted to the window and its timers, so that neither can be fetched for it
// later.
void MessageQueue::Forget(HWND window) {
  std::erase_if(posted, [&](const MSG& message) { return message.hwnd == window; });
  std::erase_if(timers, [&](const Timer& timer) { return timer.window == window; });
}

}  // namespace portable
