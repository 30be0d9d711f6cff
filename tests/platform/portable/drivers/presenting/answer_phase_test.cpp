#include "platform/portable/drivers/presenting/answer_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

using portable::AnswerPhase;
using namespace std::chrono_literals;

const AnswerPhase::Clock::time_point START{1h};
constexpr auto REFRESH = std::chrono::nanoseconds(16'666'667);  // 60 Hz

// A compositor that answers every 60th of a second from START + `answerOffset`, and a wait that
// follows the phase as the display does, for two seconds: how often it woke (twice for a refresh
// where the quiet time ended too soon), and how long after an answer it woke at the latest.
struct Waking {
  int wakeUps = 0;
  AnswerPhase::Clock::duration latest{};
};

Waking WakingInTwoSeconds(AnswerPhase& phase, AnswerPhase::Clock::duration answerOffset) {
  Waking waking;
  int& wakeUps = waking.wakeUps;
  for (int refresh = 0; refresh < 120; ++refresh) {
    const auto answer = START + answerOffset + refresh * REFRESH;
    const auto now = answer - REFRESH + 1ms;  // the wait starts just after the picture went out
    const auto quiet = phase.QuietUntil(now);
    if (quiet && *quiet >= answer) {
      waking.latest = std::max(waking.latest, *quiet - answer);
      phase.InAtQuietEnd();
      wakeUps += 1;
    } else {
      if (quiet) {
        phase.NotInAtQuietEnd();
        wakeUps += 1;  // the quiet time ended too soon
      }
      phase.CameAt(answer);
      wakeUps += 1;
    }
  }
  return waking;
}

TEST(AnswerPhase, WakesOnceARefreshAndFindsThePhaseAgainAsItDrifts) {
  for (const auto offset : {5ms, 0ms, 16ms}) {
    AnswerPhase phase;
    phase.SetRefreshInterval(REFRESH);
    const Waking waking = WakingInTwoSeconds(phase, offset);
    EXPECT_GE(waking.wakeUps, 120) << offset.count();
    EXPECT_LE(waking.wakeUps, 130) << offset.count();  // the refresh rate and a few more
    EXPECT_LE(waking.latest, 2ms) << offset.count();   // every picture goes out with its answer
  }
}

TEST(AnswerPhase, WatchesTheConnectionUntilAnAnswerHasWokenIt) {
  AnswerPhase phase;
  phase.SetRefreshInterval(REFRESH);
  EXPECT_FALSE(phase.QuietUntil(START));
  phase.CameAt(START);
  const auto quiet = phase.QuietUntil(START + 1ms);
  ASSERT_TRUE(quiet);
  EXPECT_GT(*quiet, START + REFRESH);  // just past the next answer
  EXPECT_LT(*quiet, START + REFRESH + 2ms);
  EXPECT_FALSE(phase.QuietUntil(*quiet));
  phase.NotInAtQuietEnd();
  EXPECT_FALSE(phase.QuietUntil(START + REFRESH));
}

}  // namespace
