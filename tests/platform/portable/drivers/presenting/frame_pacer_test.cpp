/*
 * Checks that pictures go out at most once per screen refresh, against a simulated clock. The
 * program asks MaySend with the time and the length of its coming wait, and reports each picture
 * with Sent, from which later answers follow.
 */
#include "platform/portable/drivers/presenting/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <vector>

namespace {

using portable::FramePacer;
using namespace std::chrono_literals;

// A program that changes its picture every `tick` for a second, asking before each wait; the
// times at which it sent.
std::vector<FramePacer::Clock::duration> SendsInASecond(FramePacer& pacer,
                                                        FramePacer::Clock::duration tick) {
  std::vector<FramePacer::Clock::duration> sent;
  const FramePacer::Clock::time_point start{1h};
  for (FramePacer::Clock::duration t{}; t < 1s; t += tick) {
    if (pacer.MaySend(start + t, tick)) {
      pacer.Sent(start + t);
      sent.push_back(t);
    }
  }
  return sent;
}

TEST(FramePacer, SendsOncePerRefreshWithoutWakingTheProgram) {
  struct Case {
    int refreshRate;
    FramePacer::Clock::duration tick;
    std::size_t sends;
  };
  // A rate of 0 is paced like 60 Hz. Where changes come slower than refreshes, each one is sent:
  // 100 at 10 ms, 20 at 50 ms.
  for (const Case& c : {Case{60, 10ms, 60}, Case{0, 10ms, 60}, Case{144, 10ms, 100},
                        Case{30, 10ms, 30}, Case{60, 50ms, 20}}) {
    FramePacer pacer(c.refreshRate);
    const auto sent = SendsInASecond(pacer, c.tick);
    EXPECT_EQ(sent.size(), c.sends) << c.refreshRate << " Hz, a change every " << c.tick.count();
    // No two sends go to one refresh.
    std::set<long long> refreshes;
    // Rounds up to the refresh that shows the picture: at 60 Hz, 0 ms gives 0, 10 ms gives 1 and
    // 20 ms gives 2.
    for (const auto t : sent) refreshes.insert((t + pacer.Interval() - 1ns) / pacer.Interval());
    EXPECT_EQ(refreshes.size(), sent.size()) << c.refreshRate << " Hz";
  }
}

TEST(FramePacer, WaitingForInputSendsAtOnceButNotTwiceForOneRefresh) {
  FramePacer pacer(60);
  const FramePacer::Clock::time_point now{1h};
  EXPECT_TRUE(pacer.MaySend(now, std::nullopt));
  pacer.Sent(now);
  // The next refresh is about 16.7 ms after the send: a wait ending at 2 ms misses it, one ending
  // at 41 ms spans it.
  EXPECT_FALSE(pacer.MaySend(now + 1ms, 1ms)) << "that refresh is taken";
  EXPECT_TRUE(pacer.MaySend(now + 1ms, 40ms)) << "the next one falls in the wait";
}

}  // namespace
