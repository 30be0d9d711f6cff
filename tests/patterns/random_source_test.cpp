/*
 * Pins the first values after ResetRandom, the restart of the stream and its range of 0 to 32767.
 */
#include "patterns/random_source.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomSource, FirstValuesFromTheStartSeed) {
  ResetRandom();
  for (int expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(NextRandom(), expected);
}

TEST(RandomSource, ResetStartsTheStreamAgain) {
  ResetRandom();
  // Moves the stream away from its start, so the 41 below shows the reset at work.
  for (int i = 0; i < 1000; ++i) NextRandom();
  ResetRandom();
  EXPECT_EQ(NextRandom(), 41);
}

TEST(RandomSource, ValuesStayInFifteenBits) {
  ResetRandom();
  for (int i = 0; i < 100000; ++i) {
    const int value = NextRandom();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 32767);
  }
}

}  // namespace
