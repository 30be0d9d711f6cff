/*
 * Checks the indexes GeneratePattern stores, their order and the number of random values it takes.
 * FreshRun restarts the shared random stream, draws one pattern into a RecordingGraph and has
 * DrawsSinceReset work out the draws used, so each expected number assumes a stream that starts at
 * that run. Before the first pixel a call takes twelve draws for its frame; patterns 35 to 38 and
 * numbers out of range then draw again for each pixel. The last tests use real images instead, to
 * check buffering and the error from a 24-bit image.
 */
#include "patterns/pattern_generator.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "imaging/buffered_graph.h"
#include "patterns/random_source.h"
#include "recording_graph.h"

namespace {

// How many values the stream has given since ResetRandom: finds where the next three values stand
// in a fresh stream. Three values (45 bits) cannot repeat by chance within the counts used here.
long DrawsSinceReset() {
  // Braced initialisers are evaluated left to right, so the three values keep the order of the
  // stream.
  const int next[3] = {NextRandom(), NextRandom(), NextRandom()};
  ResetRandom();
  int window[3] = {NextRandom(), NextRandom(), NextRandom()};
  for (long draws = 0; draws < 1'000'000; ++draws) {
    if (window[0] == next[0] && window[1] == next[1] && window[2] == next[2]) return draws;
    window[0] = window[1];
    window[1] = window[2];
    window[2] = NextRandom();
  }
  // Reached when no match begins within the first million draws; -1 equals no expected count, so
  // the calling test fails.
  return -1;
}

// One call of GeneratePattern on a freshly started stream, with the draws it took.
struct FreshRun {
  explicit FreshRun(int pattern, int width = 320, int height = 240) : image(width, height) {
    ResetRandom();
    result = GeneratePattern(pattern, &image);
    // Has to come after GeneratePattern and before any other draw, because it reads the stream's
    // position and then restarts it.
    draws = DrawsSinceReset();
  }

  RecordingGraph image;
  int result = -1;
  long draws = 0;
};

// The length must not exceed the row's size.
std::vector<int> Prefix(const std::vector<int>& row, std::size_t length) {
  return {row.begin(), row.begin() + static_cast<long>(length)};
}

// Pixels go row by row: with width 5, the store at i = 7 is (2, 1). The check of the calls also
// fixes the number of stores at 15.
TEST(GeneratePattern, AsksTheSizeTwiceThenStoresEveryPixelInDrawingOrder) {
  const FreshRun g(0, 5, 3);
  EXPECT_EQ(g.result, 0);
  EXPECT_EQ(g.image.calls, "WHWH" + std::string(15, 'P'));
  for (std::size_t i = 0; i < g.image.stored.size(); ++i) {
    EXPECT_EQ(g.image.stored[i].x, static_cast<int>(i % 5));
    EXPECT_EQ(g.image.stored[i].y, static_cast<int>(i / 5));
  }
}

// Patterns 37, 38 and 44 would draw for each pixel, so a count of exactly 12 shows that no pixel
// was evaluated.
TEST(GeneratePattern, EmptyImageStoresNothingButStillTakesTwelveDraws) {
  const struct {
    int pattern;
    int width;
    int height;
  } cases[] = {{0, 0, 240}, {0, 320, 0}, {44, -3, 240}, {38, 320, -1}, {37, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "pattern " << c.pattern << ", " << c.width << "x" << c.height);
    const FreshRun g(c.pattern, c.width, c.height);
    EXPECT_EQ(g.image.calls, "WHWH");
    EXPECT_EQ(g.result, 0);
    EXPECT_EQ(g.draws, 12);
  }
}

TEST(GeneratePattern, PositionalPatternsTakeOnlyTheTwelveFrameDraws) {
  for (int pattern = -1; pattern < PATTERN_COUNT; ++pattern) {
    if (pattern >= 35 && pattern <= 38) continue;
    SCOPED_TRACE(pattern);
    EXPECT_EQ(FreshRun(pattern).draws, 12);
  }
}

// 320 x 240 is 76,800 pixels: patterns 35 and 36 take one draw for each and pattern 37 takes
// three. Pattern 38 takes 82,692 - 12 = 82,680, which is one for each pixel plus 5,880 second
// draws where the walk takes a step.
TEST(GeneratePattern, NoisePatternsDrawPerPixel) {
  const struct {
    int pattern;
    long draws;
  } cases[] = {{35, 12 + 76'800}, {36, 12 + 76'800}, {37, 12 + 230'400}, {38, 82'692}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FreshRun(c.pattern).draws, c.draws);
  }
}

// The four indexes and the single draw per pixel are those of pattern 36. The values -2 and 44 lie
// just outside the accepted numbers, and the two limits check the extremes of int.
TEST(GeneratePattern, NumbersOutsideTheRangeGiveNoise) {
  for (int pattern : {-2, 44, 45, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(pattern);
    const FreshRun g(pattern, 16, 4);
    EXPECT_EQ(Prefix(g.image.Row(0), 4), (std::vector<int>{241, 187, 233, 235}));
    EXPECT_EQ(g.draws, 12 + 16 * 4);
  }
}

TEST(GeneratePattern, MinusOneIsBlank) {
  const FreshRun g(-1, 7, 5);
  for (const auto& pixel : g.image.stored) EXPECT_EQ(pixel.index, 0);
}

// The centre is the size halved in integers: 9 / 2 = 4, so cx runs from -4 to 4, and -4 is stored
// as 256 - 4 = 252. For 320 it is 160, which leaves 160 columns before the zero and 159 after it.
TEST(GeneratePattern, CentresOddSizesExactlyAndEvenSizesOneColumnLeft) {
  // Pattern 39 on a single row is cx XOR 0, so the indexes show cx.
  EXPECT_EQ(FreshRun(39, 9, 1).image.Row(0), (std::vector<int>{252, 253, 254, 255, 0, 1, 2, 3, 4}));
  const std::vector<int> row = FreshRun(39, 320, 1).image.Row(0);
  EXPECT_EQ(row.front(), 96);  // cx = -160
  EXPECT_EQ(row[160], 0);
  EXPECT_EQ(row.back(), 159);
  EXPECT_EQ(FreshRun(0, 1, 1).image.IndexAt(0, 0), 0);
}

TEST(GeneratePattern, NoiseRowsFromAFreshStream) {
  const FreshRun noise35(35);
  EXPECT_EQ(Prefix(noise35.image.Row(0), 8), (std::vector<int>{1, 11, 9, 11, 3, 6, 11, 12}));

  const FreshRun noise36(36);
  EXPECT_EQ(Prefix(noise36.image.Row(0), 4), (std::vector<int>{241, 187, 233, 235}));
  // Only the first value of this row is large: the left column, like the top row, is not held to
  // the 0 to 15 of the inner pixels.
  EXPECT_EQ(Prefix(noise36.image.Row(1), 4), (std::vector<int>{167, 6, 2, 5}));

  const FreshRun walk38(38);
  EXPECT_EQ(Prefix(walk38.image.Row(0), 8), (std::vector<int>{4, 12, 1, 15, 11, 15, 10, 17}));
  // The walk goes 0, 0, then -6, stored as 250. An index of 100 or more repeats inside the frame,
  // so the rest of the row holds 250.
  std::vector<int> secondRow(320, 250);
  secondRow[0] = 0;
  secondRow[1] = 0;
  EXPECT_EQ(walk38.image.Row(1), secondRow);
}

TEST(GeneratePattern, NoiseIndexesStayInTheirRanges) {
  const FreshRun noise36(36);
  const FreshRun noise37(37);
  const FreshRun walk38(38);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (x >= 1 && y >= 1) {
        ASSERT_LE(noise36.image.IndexAt(x, y), 15) << x << ", " << y;
      }
      const int small = noise37.image.IndexAt(x, y);
      // These are the values -9 to 22 modulo 256.
      ASSERT_TRUE(small <= 22 || small >= 247) << small;
      const int walk = walk38.image.IndexAt(x, y);
      // A step adds -8 to 7 and is taken only from an index below 100, so the highest result is 99
      // + 7 = 106 and the lowest is 0 - 8, stored as 248.
      ASSERT_TRUE(walk <= 106 || walk >= 248) << walk;
    }
  }
}

TEST(GeneratePattern, JitteredCentresMoveFromCallToCall) {
  for (int pattern : {10, 15}) {
    // One reset serves both calls, so the second takes its frame values from further along the
    // stream. Pattern 10 depends on them and pattern 15 does not.
    ResetRandom();
    RecordingGraph first(320, 240);
    RecordingGraph second(320, 240);
    GeneratePattern(pattern, &first);
    GeneratePattern(pattern, &second);
    bool differ = false;
    for (std::size_t i = 0; i < first.stored.size(); ++i) {
      differ = differ || first.stored[i].index != second.stored[i].index;
    }
    EXPECT_EQ(differ, pattern == 10) << "pattern " << pattern;
  }
}

TEST(GeneratePattern, DrawsIntoTheBackImageOfABufferedGraph) {
  BufferedGraph image;
  image.Initialize(8, 320, 240);
  ResetRandom();
  GeneratePattern(0, &image);
  int index = -1;
  image.GetPixel(0, 0, index);
  EXPECT_EQ(index, 0);  // the front image is untouched until Present
  image.Present();
  const struct {
    int x;
    int y;
    int index;
  } rings[] = {{0, 0, 200}, {100, 60, 84}, {250, 30, 127}, {319, 239, 198}, {220, 180, 84}};
  // Pattern 0 is the distance from (160, 120), rounded down: (250, 30) is 90 away on both axes,
  // and the root of 16,200 is 127.28, giving 127.
  for (const auto& ring : rings) {
    image.GetPixel(ring.x, ring.y, index);
    EXPECT_EQ(index, ring.index) << ring.x << ", " << ring.y;
  }
}

TEST(GeneratePattern, A24BitImageRefusesTheFirstIndex) {
  Graph image;
  image.Initialize(24, 4, 4);
  // The error is thrown as a plain string, so the handler must catch const char*; a handler for
  // std::exception would miss it.
  try {
    GeneratePattern(0, &image);
    FAIL() << "no error";
  } catch (const char* message) {
    EXPECT_STREQ(message, "Cannot use palette SetPixel with non-palette image.\n");
  }
}

}  // namespace
