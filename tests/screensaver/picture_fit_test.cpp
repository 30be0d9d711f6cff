/*
 * Fits a 319 x 239 picture into windows of several sizes and compares the resulting box.
 */
#include "screensaver/picture_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureFitTest, LargestWholeScaleCentredOrShrunkWithItsProportions) {
  // At 1280 x 1024 the 4x picture is 1276 x 956, leaving margins of 4 / 2 = 2 and 68 / 2 = 34. At
  // 152 x 112 the height limits: 319 * 112 / 239 = 149.49, so 149. At 1 x 1 the height would be
  // 0.75 but comes out as 1.
  const struct {
    int width;
    int height;
    PictureBox box;
  } cases[] = {
      {319, 239, {0, 0, 319, 239}},       {1280, 1024, {2, 34, 1276, 956}},  // 4x
      {1920, 1080, {322, 62, 1276, 956}},                                    // 6x wide, 4x high: 4x
      {1024, 768, {33, 25, 957, 717}},                                       // 3x
      {637, 477, {159, 119, 319, 239}},                                      // just short of 2x
      {152, 112, {1, 0, 149, 112}},  // the Windows settings dialog's preview
      {400, 100, {133, 0, 133, 100}},     {1, 1, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    const PictureBox box = FitPicture(c.width, c.height, 319, 239);
    EXPECT_EQ(box.left, c.box.left) << c.width << " x " << c.height;
    EXPECT_EQ(box.top, c.box.top) << c.width << " x " << c.height;
    EXPECT_EQ(box.width, c.box.width) << c.width << " x " << c.height;
    EXPECT_EQ(box.height, c.box.height) << c.width << " x " << c.height;
  }
}

}  // namespace
