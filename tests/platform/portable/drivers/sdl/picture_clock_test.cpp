#include "platform/portable/drivers/sdl/picture_clock.h"

#include <gtest/gtest.h>

namespace portable {
namespace {

TEST(PictureClockTest, DueEveryPeriodFromTheStartWithoutDrift) {
  PictureClock clock(20000, 1000);
  EXPECT_EQ(clock.MsUntilDue(1000), 20000U);
  EXPECT_FALSE(clock.TakeDue(20999));
  EXPECT_EQ(clock.MsUntilDue(20999), 1U);
  // Seen late, the next one still comes on the period's beat.
  EXPECT_TRUE(clock.TakeDue(21500));
  EXPECT_FALSE(clock.TakeDue(21500));
  EXPECT_EQ(clock.MsUntilDue(21500), 19500U);
  EXPECT_TRUE(clock.TakeDue(41000));
}

TEST(PictureClockTest, AfterAStallOnePictureThenAWholePeriod) {
  PictureClock clock(1000, 0);
  EXPECT_TRUE(clock.TakeDue(10500));  // ten periods missed: one picture, not ten
  EXPECT_FALSE(clock.TakeDue(10500));
  EXPECT_EQ(clock.MsUntilDue(10500), 1000U);
  EXPECT_EQ(clock.MsUntilDue(99999), 0U);
}

}  // namespace
}  // namespace portable
