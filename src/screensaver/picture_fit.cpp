/*
 * Computes the box in integers, rounding down; both picture sizes must be nonzero, since they are
 * divisors.
 */
#include "screensaver/picture_fit.h"

#include <algorithm>

PictureBox FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
  int width = 0;
  int height = 0;
  const int scale = std::min(areaWidth / pictureWidth, areaHeight / pictureHeight);
  if (scale >= 1) {
    width = pictureWidth * scale;
    height = pictureHeight * scale;
  } else if (areaWidth * pictureHeight <= areaHeight * pictureWidth) {
    // A 320x200 picture in a 100x100 area: 20000 <= 32000, so the width limits it, giving 100x62
    // at top 19.
    width = areaWidth;
    height = areaWidth * pictureHeight / pictureWidth;
  } else {
    width = areaHeight * pictureWidth / pictureHeight;
    height = areaHeight;
  }
  width = std::max(1, width);
  height = std::max(1, height);
  return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}
