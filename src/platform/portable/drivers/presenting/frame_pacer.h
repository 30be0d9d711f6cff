// When a window's new pixels go to the screen: at most once per refresh of the display, and
// without waking the program for it. The program changes its picture from its own clock (a
// timer); between two changes it waits. Refreshes fall on a grid of the refresh interval, and a
// wait that reaches past the next grid point without a change to come may send at its start:
// what it sends is what the screen would show at that refresh anyway.
#pragma once

#include <chrono>
#include <optional>

namespace portable {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Refreshes a second as the display's mode gives them; 0 or less where it is not known.
  explicit FramePacer(int refreshRate);
  void SetRefreshRate(int refreshRate);
  Clock::duration Interval() const { return interval; }

  // Whether pixels that changed may be sent at `now`, before a wait of `wait` (none: until
  // input) in which the picture does not change. Once sent, Sent() takes that refresh.
  bool MaySend(Clock::time_point now, std::optional<Clock::duration> wait) const;
  void Sent(Clock::time_point now);
  // How long from `now` until the first refresh that has not been taken.
  Clock::duration UntilNextRefresh(Clock::time_point now) const { return NextRefresh(now) - now; }

 private:
  // The first refresh at or after `now` that has not been taken.
  Clock::time_point NextRefresh(Clock::time_point now) const;

  Clock::duration interval;
  std::optional<Clock::time_point> taken;  // the refresh the last sending went to
};

// Where no display mode tells it.
constexpr int DEFAULT_REFRESH_RATE = 60;

}  // namespace portable
