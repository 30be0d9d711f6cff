// Where a screensaver shows the picture in an area of the screen: at the largest whole scale that
// fits, centred; in an area smaller than the picture (a settings dialog's preview), shrunk to fit
// with its proportions kept.
#pragma once

struct PictureBox {
  int left;
  int top;
  int width;
  int height;
};

// The picture's box inside an area of `areaWidth` x `areaHeight`, relative to the area's corner.
PictureBox FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);
