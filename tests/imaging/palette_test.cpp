/*
 * Checks the colour table on its own: its size, access by index, assignment, channel rotation and
 * nearest-colour search. Most tests fill a palette with a pattern that differs from entry to
 * entry, change it, and compare it with an untouched copy. The edges matter as much as the
 * results: indexes outside the table, palettes of one or no entries, and ties.
 */
#include "imaging/palette.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Red, green, blue in the call, blue first in the structure. Each value is cut to a byte.
RGBQUAD Color(int red, int green, int blue, int reserved = 0) {
  return {static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red),
          static_cast<BYTE>(reserved)};
}

// Starts from zero, so an index outside the table reads as black with a reserved byte of 0.
RGBQUAD Entry(const Palette& p, int i) {
  RGBQUAD c{};
  p.Get(i, c);
  return c;
}

bool Same(RGBQUAD a, RGBQUAD b) {
  return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed &&
         a.rgbReserved == b.rgbReserved;
}

// Every byte of every entry differs, so any misplaced byte shows.
void FillDistinct(Palette& p) {
  // The factors are odd, so each channel runs through 256 different values before it repeats.
  // Entry 1 is red 1, green 10, blue 18, reserved 42.
  for (int i = 0; i < p.Count(); ++i) {
    p.Set(i, Color(i, (i * 7 + 3) & 0xFF, (i * 13 + 5) & 0xFF, (i * 31 + 11) & 0xFF));
  }
}

}  // namespace

TEST(Palette, StartsZeroedAndResizesLosingColours) {
  Palette p(256);
  EXPECT_EQ(p.Count(), 256);
  EXPECT_TRUE(Same(Entry(p, 255), Color(0, 0, 0)));
  FillDistinct(p);
  // Even the first 16 entries, which would still fit, are cleared: colours that are to survive a
  // resize must be saved by the caller.
  p.SetSize(16);
  EXPECT_EQ(p.Count(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(Same(Entry(p, i), Color(0, 0, 0))) << i;
}

TEST(Palette, AssignmentTakesCountAndEntries) {
  Palette source(16);
  FillDistinct(source);
  Palette target(256);
  target = source;
  ASSERT_EQ(target.Count(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(Same(Entry(target, i), Entry(source, i))) << i;

  // An assignment that cleared or resized the target before reading the source would lose the
  // colours here.
  target = target;  // assigning a palette to itself keeps it
  ASSERT_EQ(target.Count(), 16);
  EXPECT_TRUE(Same(Entry(target, 15), Entry(source, 15)));
}

TEST(Palette, GetAndSetOutsideTheTableTouchNothing) {
  Palette p(4);
  FillDistinct(p);
  p.Set(-1, Color(1, 2, 3));
  // Index 4 is the first one past the end of a palette of four.
  p.Set(4, Color(1, 2, 3));
  RGBQUAD c = Color(9, 9, 9, 9);
  p.Get(4, c);
  p.Get(-1, c);
  EXPECT_TRUE(Same(c, Color(9, 9, 9, 9)));
  Palette reference(4);
  FillDistinct(reference);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Same(Entry(p, i), Entry(reference, i)));
}

// Mode 1 takes a channel from the next entry, mode 2 from the one before, both round the end of
// the table. The entry before i is written (i + 255) % 256 to keep it from going negative at 0.
TEST(PaletteRotate, MovesRedDownGreenUpAndLeavesTheRest) {
  Palette before(256);
  FillDistinct(before);
  Palette p(256);
  p = before;
  p.Rotate(1, 2, 0);
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD now = Entry(p, i);
    EXPECT_EQ(now.rgbRed, Entry(before, (i + 1) % 256).rgbRed) << i;
    EXPECT_EQ(now.rgbGreen, Entry(before, (i + 255) % 256).rgbGreen) << i;
    EXPECT_EQ(now.rgbBlue, Entry(before, i).rgbBlue) << i;
    EXPECT_EQ(now.rgbReserved, Entry(before, i).rgbReserved) << i;
  }
  // With the first call this makes 256 steps, one full turn, so every channel is back where it
  // began.
  for (int n = 1; n < 256; ++n) p.Rotate(1, 2, 0);
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(Same(Entry(p, i), Entry(before, i))) << i;
}

// Modes other than 1 and 2, here 0, 3 and -1, leave their channel alone, and each channel follows
// its own mode.
TEST(PaletteRotate, ModesPerChannel) {
  struct Case {
    int red, green, blue;
    int redFrom, greenFrom, blueFrom;  // entry i takes its channel from entry i + from
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0},    {3, 3, 3, 0, 0, 0}, {-1, -1, -1, 0, 0, 0},
      {2, 2, 2, -1, -1, -1}, {1, 1, 1, 1, 1, 1}, {0, 0, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Palette before(5);
    FillDistinct(before);
    Palette p(5);
    p = before;
    p.Rotate(c.red, c.green, c.blue);
    for (int i = 0; i < 5; ++i) {
      const RGBQUAD now = Entry(p, i);
      // Adding 5 keeps the remainder from going negative: for i = 0 and an offset of -1 the source
      // is entry 4.
      EXPECT_EQ(now.rgbRed, Entry(before, (i + c.redFrom + 5) % 5).rgbRed);
      EXPECT_EQ(now.rgbGreen, Entry(before, (i + c.greenFrom + 5) % 5).rgbGreen);
      EXPECT_EQ(now.rgbBlue, Entry(before, (i + c.blueFrom + 5) % 5).rgbBlue);
      EXPECT_EQ(now.rgbReserved, Entry(before, i).rgbReserved);
    }
  }
}

TEST(PaletteRotate, TinyPalettesStayAsTheyAre) {
  Palette one(1);
  one.Set(0, Color(1, 2, 3, 4));
  one.Rotate(1, 2, 1);
  EXPECT_TRUE(Same(Entry(one, 0), Color(1, 2, 3, 4)));
  Palette none(0);
  none.Rotate(1, 2, 1);
  EXPECT_EQ(none.Count(), 0);
}

TEST(PaletteFindNearest, TiesGoToTheLowestIndexAndReservedIsIgnored) {
  Palette p(10);
  for (int i = 0; i < 10; ++i) p.Set(i, Color(200, 200, 200));
  p.Set(3, Color(10, 20, 30));
  p.Set(7, Color(10, 20, 30));
  EXPECT_EQ(p.FindNearest(Color(10, 20, 30)), 3);
  EXPECT_EQ(p.FindNearest(Color(10, 20, 30, 99)), 3);
  p.Set(5, Color(12, 20, 30));  // distance 2 either side of (11, 20, 30): entry 3 wins
  EXPECT_EQ(p.FindNearest(Color(11, 20, 30)), 3);
  EXPECT_EQ(p.FindNearest(Color(13, 20, 30)), 5);
  // White is nearest to the entries still at 200, which all tie, so the lowest of them wins.
  EXPECT_EQ(p.FindNearest(Color(255, 255, 255)), 0);
  // With no entries to choose from the answer is INT_MAX, which is no valid index; a caller has to
  // expect it.
  EXPECT_EQ(Palette(0).FindNearest(Color(1, 2, 3)), INT_MAX);
}
