#include "patterns/pattern_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "patterns/random_source.h"

namespace {

// A 320 x 240 image with the jitter values of a freshly started stream.
PatternFrame FreshFrame() {
  PatternFrame frame;
  frame.width = 320;
  frame.height = 240;
  frame.halfWidth = 160;
  frame.halfHeight = 120;
  frame.jitter = {0, -19, 7, -6, 0, -11, -16, 18, 18};
  return frame;
}

int ValueAt(int pattern, int x, int y) { return PatternValue(pattern, FreshFrame(), x, y, 0); }

struct ValueRange {
  int pattern;
  std::optional<int> centre;
  int lowest;
  int highest;
};

TEST(PatternValue, CentreValuesAndBoundsOverTheWholeImage) {
  const ValueRange ranges[] = {
      {15, 27, -43, 44},     {16, 43, -25, 45},  {17, 254, -254, 254}, {18, -126, -126, 126},
      {19, -50, -50, 21},    {20, -50, -50, 32}, {21, 0, -11, 19},     {22, 126, -118, 394},
      {23, -126, -126, 370}, {24, 30, -11, 287}, {25, -30, -30, 458},  {26, -30, -30, 230},
      {27, -60, -60, 60},    {28, {}, -54, 665}, {29, {}, -13, 2169},
  };
  for (const ValueRange& range : ranges) {
    SCOPED_TRACE(range.pattern);
    if (range.centre) {
      EXPECT_EQ(ValueAt(range.pattern, 160, 120), *range.centre);
    }
    int lowest = ValueAt(range.pattern, 0, 0);
    int highest = lowest;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int v = ValueAt(range.pattern, x, y);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
      }
    }
    EXPECT_EQ(lowest, range.lowest);
    EXPECT_EQ(highest, range.highest);
  }
}

TEST(PatternValue, ValuesBehindWrappedIndexes) {
  EXPECT_EQ(ValueAt(29, 100, 60), 1344);
  EXPECT_EQ(ValueAt(17, 100, 60), -216);
  EXPECT_EQ(ValueAt(21, 89, 154), -4);
  EXPECT_EQ(ValueAt(39, 250, 30), -4);
  EXPECT_EQ(ValueAt(34, 250, 30), 447);
  EXPECT_EQ(ValueAt(43, 160, 120), -62);
}

TEST(PatternValue, RandomWalkHoldsFromIndex100InsideTheFrame) {
  // Inside the frame an index of 100 or more repeats after one draw; below 100 the walk takes a
  // second draw for its step. The top row and the left column start afresh from the first draw.
  const PatternFrame frame = FreshFrame();
  const struct {
    int x;
    int y;
    int previousIndex;
    int value;
    int nextDraw;  // the stream's next value: 18467 after one draw, 6334 after two
  } cases[] = {
      {5, 5, 100, 100, 18467},      {1, 1, 255, 255, 18467},      {5, 5, 99, 99 + 3 - 8, 6334},
      {0, 5, 130, 9 + 3 - 8, 6334}, {5, 0, 130, 9 + 3 - 8, 6334},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") after " << c.previousIndex);
    ResetRandom();  // draws 41 (41 % 16 = 9), then 18467 (18467 % 16 = 3)
    EXPECT_EQ(PatternValue(38, frame, c.x, c.y, c.previousIndex), c.value);
    EXPECT_EQ(NextRandom(), c.nextDraw);
  }
}

}  // namespace
