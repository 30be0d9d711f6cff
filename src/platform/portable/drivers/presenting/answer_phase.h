// When the compositor's answer to the last picture (Wayland's frame callback) is next due, so
// that a wait need not watch the compositor's connection before then. A compositor sends the
// release of the buffer a picture replaced as a message of its own soon after the commit, and
// the answer with its next refresh: a wait that watched the connection all the while would wake
// twice a refresh. Not watched until just after the answer is due, the connection wakes it once,
// for both, and for any input that came meanwhile: a key waits at most a refresh, and no picture
// could have shown it sooner, since pictures go out only with answers.
//
// The phase is found from an answer that wakes a watching wait, and kept by adding a period a
// little shorter than the refresh: it drifts early, the answer is then not in yet when the quiet
// time ends, and the connection is watched until it comes, which finds the phase again; it is
// watched every half a second anyway, for a compositor that answers a little faster. A
// compositor that answers more slowly than its display mode says (Weston's headless output, every
// 25 ms at "60 Hz") would end every quiet time too soon: where two answers watched one after the
// other, twice running, came about as far apart and further than a refresh, that is the period,
// until the connection is next watched anyway: the refresh interval is then tried again, in case
// the compositor has come to answer faster.
// Does not support: telling the answer from other messages that wake a watching wait; one taken
// for it too early is corrected the same way.
#pragma once

#include <chrono>
#include <optional>

namespace portable {

class AnswerPhase {
 public:
  using Clock = std::chrono::steady_clock;

  void SetRefreshInterval(Clock::duration refresh) { nominal = refresh; }
  // Until when the connection need not be watched, at `now`; none: from now on.
  std::optional<Clock::time_point> QuietUntil(Clock::time_point now) const {
    if (due && *due > now) return due;
    return std::nullopt;
  }
  // The answer had come when the quiet time ended: the next one is due a refresh later.
  void InAtQuietEnd();
  // It had not: the connection is watched until it comes.
  void NotInAtQuietEnd() { due.reset(); }
  // The answer woke a wait that watched the connection at `now`.
  void CameAt(Clock::time_point now);

 private:
  static constexpr int DRIFT = 300;             // of the period, earlier each refresh
  static constexpr int FOUND_AGAIN_AFTER = 30;  // answers found in at the quiet time's end
  // Past the answer, so that it has come, with the release before it.
  static constexpr std::chrono::microseconds LATE{1500};

  Clock::duration Period() const {
    const Clock::duration apart = slower.value_or(nominal);
    return apart - apart / DRIFT;
  }
  // Two answers `apart` watched one after the other.
  void Measured(Clock::duration apart);

  Clock::duration nominal = std::chrono::microseconds(16667);
  std::optional<Clock::duration> slower;     // the compositor's own period, where longer
  std::optional<Clock::duration> candidate;  // a longer one measured once
  std::optional<Clock::time_point> due;
  std::optional<Clock::time_point> lastCame;
  int foundSince = 0;  // answers found in at the quiet time's end since the last that came
};

}  // namespace portable
