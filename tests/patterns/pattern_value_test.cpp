#include "patterns/pattern_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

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

TEST(PatternValue, RandomWalkCarriesThePreviousIndexOnlyInsideTheFrame) {
  // Inside, an index of 100 or more repeats whatever the draws; on the top row and in the left
  // column the walk starts afresh and never carries it.
  const PatternFrame frame = FreshFrame();
  EXPECT_EQ(PatternValue(38, frame, 5, 5, 130), 130);
  EXPECT_EQ(PatternValue(38, frame, 1, 1, 255), 255);
  EXPECT_LE(PatternValue(38, frame, 0, 5, 130), 22);
  EXPECT_LE(PatternValue(38, frame, 5, 0, 130), 22);
}

}  // namespace
