// The screensaver's own clock for the next picture: due every `period`, counted from the start,
// without bursts after a stall (a suspended machine shows one next picture, not many).
#pragma once

#include <cstdint>

namespace portable {

class PictureClock {
 public:
  PictureClock(std::uint64_t periodMs, std::uint64_t nowMs)
      : period(periodMs), due(nowMs + periodMs) {}

  std::uint64_t MsUntilDue(std::uint64_t nowMs) const { return nowMs >= due ? 0 : due - nowMs; }
  // Whether the next picture is due at `nowMs`; if so, the one after is a period further on, or
  // a period from now if more than one was missed.
  bool TakeDue(std::uint64_t nowMs);

 private:
  std::uint64_t period;
  std::uint64_t due;
};

}  // namespace portable
