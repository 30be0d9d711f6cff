/*
 * Checks the integer sine, arctangent and hypotenuse tables against their formulas, then the
 * lookup functions for sine, angle and distance against worked values. Angles count 1024 steps to
 * a full turn.
 */
#include "patterns/lookup_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(LookupTables, EveryEntryFollowsItsRule) {
  for (int k = 0; k < 1024; ++k) {
    SCOPED_TRACE(k);
    const double ratio = k / 1024.0;
    // The period is 1023 entries, not 1024, so the last entry is back at 0 and entry 512 is
    // already slightly negative.
    EXPECT_EQ(SinTable[k], std::lround(511 * std::sin(2 * std::numbers::pi * k / 1023)));
    const int arcTan = static_cast<int>(std::floor(512 / std::numbers::pi * std::atan(ratio)));
    // The formula gives about 125.99 at 999, which rounds down to 125, but the table holds 126
    // there.
    EXPECT_EQ(ArcTanTable[k], k == 999 ? 126 : arcTan);
    EXPECT_EQ(HypotTable[k], static_cast<int>(std::floor(1024 * std::sqrt(1 + ratio * ratio))));
  }
}

TEST(LookupTables, EdgeEntries) {
  EXPECT_EQ(SinTable[0], 0);
  EXPECT_EQ(SinTable[512], -2);
  EXPECT_EQ(SinTable[513], -5);
  EXPECT_EQ(ArcTanTable[998], 125);
  EXPECT_EQ(ArcTanTable[999], 126);
  EXPECT_EQ(ArcTanTable[1023], 127);
  EXPECT_EQ(HypotTable[0], 1024);
  EXPECT_EQ(HypotTable[1023], 1447);
}

// 1280 wraps to 256, but -1 gives -5, the value of entry 513, where plain wrapping would give the
// 0 of entry 1023.
TEST(LookupSin, WrapsAndMirrorsNegativeArguments) {
  const struct {
    int v;
    int expected;
  } cases[] = {{0, 0}, {256, 511}, {512, -2}, {768, -511}, {1024, 0}, {1280, 511}, {-1, -5}};
  for (const auto& c : cases) EXPECT_EQ(LookupSin(c.v), c.expected) << "v = " << c.v;
}

struct OffsetCase {
  int a;
  int b;
  int expected;
};

// (3, 4) lies at 53.13 degrees, and 53.13 / 360 * 1024 is 151. The axes are not all exact
// quarters: (0, 5) gives 255 and (-5, 0) gives 511. The origin gives 0.
TEST(LookupAngle, QuadrantsAxesAndWorkedOffsets) {
  const OffsetCase cases[] = {
      {0, 0, 0},        {5, 5, 127},     {-5, -5, 639},    {3, 4, 151},       {-5, 0, 511},
      {0, -5, 768},     {0, 5, 255},     {5, 0, 0},        {-160, -120, 616}, {-60, -60, 639},
      {90, -90, 895},   {159, 119, 104}, {-64, -108, 680}, {-71, 34, 439},    {-160, -240, 672},
      {-60, -120, 692}, {90, -180, 843}, {159, 238, 160},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LookupAngle(c.a, c.b), c.expected) << "(" << c.a << ", " << c.b << ")";
  }
}

// Signs do not matter and the fraction is dropped: (-60, -60) is 84.85 away and gives 84.
TEST(LookupDistance, AxesAndWorkedOffsets) {
  const OffsetCase cases[] = {
      {0, 0, 0},         {-7, 0, 7},       {0, -7, 7},        {3, 4, 5},
      {100, 100, 141},   {160, 120, 200},  {-160, -120, 200}, {-60, -60, 84},
      {90, -90, 127},    {159, 119, 198},  {-64, -108, 125},  {-71, 34, 78},
      {-160, -240, 288}, {-60, -120, 134}, {90, -180, 201},   {159, 238, 286},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LookupDistance(c.a, c.b), c.expected) << "(" << c.a << ", " << c.b << ")";
  }
}

}  // namespace
