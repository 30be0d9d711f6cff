#include "platform/portable/drivers/presenting/answer_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace {

using portable::AnswerPhase;
using Clock = AnswerPhase::Clock;
using namespace std::chrono_literals;

const Clock::time_point START{1h};
constexpr auto REFRESH = std::chrono::nanoseconds(16'666'667);  // the display mode's 60 Hz

// How often the display's wait woke over a number of pictures, and the most repaints that went
// by between an answer and the next picture (0: every repaint had a new picture).
struct Waking {
  int wakeUps = 0;
  int mostRepaintsMissed = 0;
};

// A compositor that repaints every `apart(t)` from START + 5 ms and answers a picture at the
// first repaint after its commit; the release of the buffer before comes soon after the commit.
// The display's wait follows the phase, and commits the next picture as soon as it finds the
// answer.
class Compositor {
 public:
  explicit Compositor(std::function<Clock::duration(Clock::time_point)> repaintsApart)
      : apart(std::move(repaintsApart)) {}

  Waking Follow(AnswerPhase& phase, int pictures) {
    Waking waking;
    for (int n = 0; n < pictures; ++n) {
      while (repaint <= sent) repaint += apart(repaint);
      const Clock::time_point answer = repaint;
      const auto quiet = phase.QuietUntil(sent);
      if (quiet && *quiet >= answer) {
        phase.InAtQuietEnd();
        waking.wakeUps += 1;
        sent = *quiet;
      } else {
        if (quiet) phase.NotInAtQuietEnd();
        waking.wakeUps += 2;  // the release, or the quiet time's end, and the answer
        phase.CameAt(answer);
        sent = answer;
      }
      int missed = 0;
      for (Clock::time_point next = answer + apart(answer); next <= sent; next += apart(next)) {
        ++missed;
      }
      waking.mostRepaintsMissed = std::max(waking.mostRepaintsMissed, missed);
    }
    return waking;
  }

 private:
  std::function<Clock::duration(Clock::time_point)> apart;
  Clock::time_point repaint = START + 5ms;
  Clock::time_point sent = START;
};

TEST(AnswerPhase, WakesAboutOnceAPictureAndMissesNoRepaint) {
  struct Case {
    const char* compositor;
    Clock::duration apart;
  };
  for (const Case& c : {Case{"at the display mode's rate", REFRESH},
                        Case{"a little faster than the mode says", 16500us},
                        Case{"slower than the mode says", 25500us}}) {
    AnswerPhase phase;
    phase.SetRefreshInterval(REFRESH);
    Compositor compositor([&](Clock::time_point) { return c.apart; });
    const Waking waking = compositor.Follow(phase, 240);
    EXPECT_LE(waking.wakeUps, 240 + 24) << c.compositor;  // the pictures and a few more
    EXPECT_EQ(waking.mostRepaintsMissed, 0) << c.compositor;
  }
}

// A busy compositor that repaints every 25 ms for two seconds, then at 60 Hz again: within a
// second every repaint has its picture again.
TEST(AnswerPhase, FollowsACompositorThatComesToRepaintFaster) {
  AnswerPhase phase;
  phase.SetRefreshInterval(REFRESH);
  Compositor compositor([](Clock::time_point t) { return t < START + 2s ? 25000us : REFRESH; });
  compositor.Follow(phase, 80 + 60);  // two seconds at 40 Hz, one at 60 Hz
  const Waking after = compositor.Follow(phase, 120);
  EXPECT_EQ(after.mostRepaintsMissed, 0);
  EXPECT_LE(after.wakeUps, 120 + 12);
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
