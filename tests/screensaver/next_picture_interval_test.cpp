/*
 * Checks how the seconds between pictures are read, from text and from a stored number, with 0 to
 * 3600 accepted.
 */
#include "screensaver/next_picture_interval.h"

#include <gtest/gtest.h>

namespace {

TEST(NextPictureIntervalTest, TakesWholeSecondsFromZeroTo3600) {
  const struct {
    const char* text;
    std::optional<int> seconds;
  } cases[] = {
      {"0", 0}, {"7", 7},   {"20", 20}, {"3600", 3600},      {"3601", {}}, {"-1", {}},
      {"", {}}, {" 5", {}}, {"5s", {}}, {"99999999999", {}}, {"+5", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNextEverySeconds(c.text), c.seconds) << c.text;
}

// Zero is in range and stays 0; a missing value, 3601 or 0xFFFFFFFF gives 20, not the nearest
// limit.
TEST(NextPictureIntervalTest, AStoredSettingOutOfRangeIsTheDefault) {
  EXPECT_EQ(NextEverySecondsOrDefault(std::nullopt), 20);
  EXPECT_EQ(NextEverySecondsOrDefault(0UL), 0);
  EXPECT_EQ(NextEverySecondsOrDefault(2UL), 2);
  EXPECT_EQ(NextEverySecondsOrDefault(3600UL), 3600);
  EXPECT_EQ(NextEverySecondsOrDefault(3601UL), 20);
  EXPECT_EQ(NextEverySecondsOrDefault(0xFFFFFFFFUL), 20);
}

}  // namespace
