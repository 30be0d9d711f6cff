/*
 * Checks the palette made of three sine humps, blue, then green, then red, each rising from 0 and
 * falling again while the other two channels stay at 0. MakeEntries runs the maker on a prefilled
 * palette and returns the colours for comparison, and SineRamp is also tested directly. Much of
 * the expected data depends on truncation and on the exact value used for pi, so a small change in
 * the arithmetic shows here.
 */
#include "patterns/palette_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Blue first, as in RGBQUAD, so the expected tables list the channels in that order.
struct Entry {
  int blue;
  int green;
  int red;
};

bool operator==(const Entry& a, const Entry& b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red;
}

// Lets a failed comparison print the colours.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "{" << e.blue << ", " << e.green << ", " << e.red << "}";
}

// A palette of `count` entries, every byte set to 0xAB first so that untouched bytes show.
std::vector<Entry> MakeEntries(int count, std::vector<int>* reserved = nullptr) {
  Palette palette(count);
  const RGBQUAD filler{0xAB, 0xAB, 0xAB, 0xAB};
  for (int i = 0; i < count; ++i) palette.Set(i, filler);
  PaletteMaker::MakePalette(palette);
  EXPECT_EQ(palette.Count(), count);
  std::vector<Entry> entries;
  for (int i = 0; i < count; ++i) {
    RGBQUAD colour{};
    palette.Get(i, colour);
    entries.push_back({colour.rgbBlue, colour.rgbGreen, colour.rgbRed});
    // Collected only when the caller asks, to show that the maker clears this byte too.
    if (reserved != nullptr) reserved->push_back(colour.rgbReserved);
  }
  return entries;
}

// 256 / 3 gives humps of 85 entries starting at 0 and 85, and the red one gets the remaining 86
// from 170 on. Being longer it climbs a little more slowly: its fourth entry is 27 where blue and
// green have 28.
TEST(PaletteMaker, ThreeHumpsOf256Entries) {
  std::vector<int> reserved;
  const std::vector<Entry> entries = MakeEntries(256, &reserved);
  const int blueAndGreenStart[] = {0, 9, 18, 28, 37, 46, 56, 65, 74, 83};
  const int redStart[] = {0, 9, 18, 27, 37, 46, 55, 64, 73, 82};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(entries[i], (Entry{blueAndGreenStart[i], 0, 0})) << i;
    EXPECT_EQ(entries[85 + i], (Entry{0, blueAndGreenStart[i], 0})) << 85 + i;
    EXPECT_EQ(entries[170 + i], (Entry{0, 0, redStart[i]})) << 170 + i;
  }
  for (int i = 41; i <= 44; ++i) EXPECT_EQ(entries[i].blue, 254) << i;
  for (int i = 126; i <= 129; ++i) EXPECT_EQ(entries[i].green, 254) << i;
  // Five entries, not four: a hump of 86 has its middle on an entry, 213, while one of 85 has it
  // between two.
  for (int i = 211; i <= 215; ++i) EXPECT_EQ(entries[i].red, 254) << i;
  // The ramp would reach 0 at 256, one past the end, so the last entry is still lit.
  EXPECT_EQ(entries[255], (Entry{0, 0, 9}));
  for (int i = 0; i < 256; ++i) {
    const Entry& e = entries[i];
    EXPECT_EQ(e.blue != 0, i > 0 && i < 85) << i;
    EXPECT_EQ(e.green != 0, i > 85 && i < 170) << i;
    EXPECT_EQ(e.red != 0, i > 170) << i;
    EXPECT_LT(std::max({e.blue, e.green, e.red}), 255) << i;
    EXPECT_EQ(reserved[i], 0) << i;
  }
}

TEST(PaletteMaker, SixDecimalPiKeepsTheRedPeakBelow255) {
  // Entry 213 is the exact middle of the ramp. The rounded pi puts the sine just under 1, so the
  // product stays just under 255 and is cut to 254.
  EXPECT_EQ(PaletteMaker::SineRamp(170, 256, 0, 255, 213), 254);
  // The same ramp with the true pi reaches 255, so the constant shows in the palette.
  const double truePiPeak = std::sin(43.0 / 86.0 * std::numbers::pi) * 255;
  EXPECT_EQ(static_cast<int>(truePiPeak), 255);
}

TEST(PaletteMaker, SineRampTruncatesTowardZero) {
  EXPECT_EQ(PaletteMaker::SineRamp(0, 2, 10, 20, 1), 19);     // 19.99... rounds down
  EXPECT_EQ(PaletteMaker::SineRamp(0, 2, -20, -10, 1), -10);  // -10.000...02 rounds up
  // At the start of a ramp the sine is 0, which gives the low value.
  EXPECT_EQ(PaletteMaker::SineRamp(5, 9, 0, 255, 5), 0);
}

// In a hump of three the inner entries are 255 * sin(60 degrees) = 220.8, cut to 220. In the red
// hump of four they are 180, 254 and 180.
TEST(PaletteMaker, CountsThatAreNotMultiplesOfThree) {
  // 10 entries: humps of 3, 3 and 4, the red one taking the remainder.
  EXPECT_EQ(MakeEntries(10), (std::vector<Entry>{{0, 0, 0},
                                                 {220, 0, 0},
                                                 {220, 0, 0},
                                                 {0, 0, 0},
                                                 {0, 220, 0},
                                                 {0, 220, 0},
                                                 {0, 0, 0},
                                                 {0, 0, 180},
                                                 {0, 0, 254},
                                                 {0, 0, 180}}));
  // Below three entries there is no blue or green hump at all.
  EXPECT_EQ(MakeEntries(2), (std::vector<Entry>{{0, 0, 0}, {0, 0, 254}}));
  // No entries must be accepted without a fault, though every hump then has length zero.
  EXPECT_TRUE(MakeEntries(0).empty());
}

}  // namespace
