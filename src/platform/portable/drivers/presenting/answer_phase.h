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
// time ends, and the connection is watched until it comes, which finds the phase again.
// Does not support: telling the answer from other messages that wake a watching wait; one taken
// for it too early is corrected the same way.
#pragma once

#include <chrono>
#include <optional>

namespace portable {

class AnswerPhase {
 public:
  using Clock = std::chrono::steady_clock;

  void SetRefreshInterval(Clock::duration refresh) { period = refresh - refresh / DRIFT; }
  // Until when the connection need not be watched, at `now`; none: from now on.
  std::optional<Clock::time_point> QuietUntil(Clock::time_point now) const {
    if (due && *due > now) return due;
    return std::nullopt;
  }
  // The answer had come when the quiet time ended: the next one is due a refresh later.
  void InAtQuietEnd() { *due += period; }
  // It had not: the connection is watched until it comes.
  void NotInAtQuietEnd() { due.reset(); }
  // The answer woke a wait that watched the connection at `now`.
  void CameAt(Clock::time_point now) { due = now + period + LATE; }

 private:
  static constexpr int DRIFT = 300;  // of the period, earlier each refresh
  // Past the answer, so that it has come, with the release before it.
  static constexpr std::chrono::microseconds LATE{1500};

  Clock::duration period{};
  std::optional<Clock::time_point> due;
};

}  // namespace portable
