/*
 * Rounds a time up to a grid of refresh intervals counted from the clock's epoch, then moves it
 * past the refresh already taken.
 */
#include "platform/portable/drivers/presenting/frame_pacer.h"

namespace portable {

namespace {

FramePacer::Clock::duration IntervalOf(int refreshRate) {
  const int rate = refreshRate > 0 ? refreshRate : DEFAULT_REFRESH_RATE;
  return std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::seconds(1)) / rate;
}

}  // namespace

FramePacer::FramePacer(int refreshRate) : interval(IntervalOf(refreshRate)) {}

void FramePacer::SetRefreshRate(int refreshRate) { interval = IntervalOf(refreshRate); }

bool FramePacer::MaySend(Clock::time_point now, std::optional<Clock::duration> wait) const {
  // A wait that ends before the next refresh holds the pixels back, as the picture may change
  // again in time for it.
  return !wait || NextRefresh(now) <= now + *wait;
}

void FramePacer::Sent(Clock::time_point now) { taken = NextRefresh(now); }

FramePacer::Clock::time_point FramePacer::NextRefresh(Clock::time_point now) const {
  const Clock::duration sinceEpoch = now.time_since_epoch();
  // Rounded up onto the grid.
  Clock::time_point next{((sinceEpoch + interval - Clock::duration(1)) / interval) * interval};
  // With an interval of 10 and refresh 20 taken, 15 rounds up to 20 and moves on to 30.
  if (taken && next <= *taken) next = *taken + interval;
  return next;
}

}  // namespace portable
