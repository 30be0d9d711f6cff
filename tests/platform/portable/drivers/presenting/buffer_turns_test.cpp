/*
 * Checks how two buffers take turns between the program and a server that reads them. Next picks a
 * free buffer or none, Sent marks it as being read and adds the area to what the other lacks, and
 * Done frees it.
 */
#include "platform/portable/drivers/presenting/buffer_turns.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using portable::BufferTurns;
using portable::ScreenBox;

std::array<int, 4> Edges(const ScreenBox& box) {
  return {box.left, box.top, box.right, box.bottom};
}

constexpr ScreenBox WHOLE{0, 0, 100, 50};
constexpr ScreenBox PICTURE{0, 0, 20, 10};
constexpr ScreenBox CAPTION{0, 0, 40, 5};

TEST(BufferTurns, NeverHandsOutABufferTheServerStillReads) {
  BufferTurns turns(WHOLE);
  ASSERT_EQ(turns.Next(), 0);
  turns.Sent(WHOLE);
  ASSERT_EQ(turns.Next(), 1) << "the first is being read";
  turns.Sent(PICTURE);
  EXPECT_EQ(turns.Next(), std::nullopt) << "both are being read";
  turns.Done(0);
  EXPECT_EQ(turns.Next(), 0);
  turns.Done(1);
  EXPECT_EQ(turns.Next(), 0) << "the one handed out last, while it is free";
}

TEST(BufferTurns, EachLacksWhatWentOutFromTheOtherSinceItWentOutItself) {
  BufferTurns turns(WHOLE);
  EXPECT_EQ(Edges(turns.Lacking(0)), Edges(WHOLE)) << "new buffers lack everything";
  ASSERT_EQ(turns.Next(), 0);
  turns.Sent(WHOLE);
  EXPECT_EQ(Edges(turns.Lacking(0)), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(Edges(turns.Lacking(1)), Edges(WHOLE));

  ASSERT_EQ(turns.Next(), 1);
  // Tells the turns that the buffer just handed out has been given what it lacked, so it goes out
  // complete and only the other one falls behind.
  turns.CaughtUp();
  turns.Sent(PICTURE);
  ASSERT_EQ(turns.Next(), std::nullopt);
  turns.Done(0);
  ASSERT_EQ(turns.Next(), 0);
  EXPECT_EQ(Edges(turns.Lacking(0)), Edges(PICTURE));
  turns.CaughtUp();
  turns.Sent(CAPTION);
  turns.Done(0);
  ASSERT_EQ(turns.Next(), 0) << "free again, and sent last";
  turns.Sent(PICTURE);
  turns.Done(1);
  ASSERT_EQ(turns.Next(), 1);
  // The caption is 40 x 5 and the picture 20 x 10; the box around both is 40 x 10.
  EXPECT_EQ(Edges(turns.Lacking(1)), (std::array<int, 4>{0, 0, 40, 10}))
      << "both areas sent from the first since the second went out";
}

}  // namespace
