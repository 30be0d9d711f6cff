#include "platform/portable/drivers/presenting/frame_answers.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using portable::FrameAnswers;
using namespace std::chrono_literals;

const FrameAnswers::Clock::time_point START{1h};

TEST(FrameAnswers, PacesByTheAnswersAndTakesALateOneForAHiddenSurface) {
  FrameAnswers answers;
  EXPECT_TRUE(answers.MaySend(START));
  EXPECT_FALSE(answers.Unshown(START));
  answers.Asked(START);
  EXPECT_FALSE(answers.MaySend(START + 16ms));
  EXPECT_FALSE(answers.Unshown(START + 199ms));  // a slow refresh, still shown
  EXPECT_TRUE(answers.Unshown(START + 200ms));
  EXPECT_FALSE(answers.MaySend(START + 1999ms));
  answers.Answered();  // shown again: the answer came
  EXPECT_TRUE(answers.MaySend(START + 2000ms));
  EXPECT_FALSE(answers.Unshown(START + 2000ms));
}

// The picture that goes out when a request is given up asks again; that request is young, but the
// surface was not shown, and until an answer comes it is still taken not to be.
TEST(FrameAnswers, AGivenUpRequestKeepsTheSurfaceUnshownUntilAnAnswerComes) {
  FrameAnswers answers;
  answers.Asked(START);
  EXPECT_TRUE(answers.MaySend(START + 2s));
  answers.Asked(START + 2s);
  for (const auto after : {0ms, 16ms, 199ms, 1900ms}) {
    EXPECT_TRUE(answers.Unshown(START + 2s + after)) << after.count() << " ms after";
  }
  EXPECT_FALSE(answers.MaySend(START + 2s + 1900ms));
  answers.Answered();
  EXPECT_FALSE(answers.Unshown(START + 4s));
  answers.Asked(START + 4s);
  EXPECT_FALSE(answers.Unshown(START + 4s + 16ms));  // answered since: a request like any other
}

// The request answered, but the buffer the last picture replaced never released: a compositor
// that does not repaint the surface. Held briefly, as between a commit and its release, it is
// still shown; a release shows it again, and only a hold that starts afresh counts after that.
TEST(FrameAnswers, EveryBufferHeldLongKeepsTheSurfaceUnshownUntilOneIsReleased) {
  FrameAnswers answers;
  answers.Asked(START);
  answers.Answered();
  answers.AllHeld(START + 16ms);
  answers.AllHeld(START + 33ms);  // still held: the hold goes on from its start
  EXPECT_FALSE(answers.Unshown(START + 215ms));
  EXPECT_TRUE(answers.Unshown(START + 216ms));
  EXPECT_TRUE(answers.MaySend(START + 216ms));  // nothing waits for an answer
  answers.Released();
  EXPECT_FALSE(answers.Unshown(START + 2s));
  answers.AllHeld(START + 2s);
  EXPECT_FALSE(answers.Unshown(START + 2s + 199ms));
}

}  // namespace
