// Pictures shown bigger by a whole factor, nearest neighbour: every pixel of the picture becomes
// one block of scale x scale screen pixels, so nothing is blurred.
#pragma once

#include <cstdint>

#include "platform/portable/drivers/presenting/screen_box.h"

namespace portable {

constexpr int MAX_SCALE = 8;

// Pixels 0x00RRGGBB, `pitch` pixels from one row's start to the next, top row first.
struct PixelRows {
  std::uint32_t* pixels;
  int width;
  int height;
  int pitch;
};

// Where the scaled picture lies on the screen area it is drawn into: the size of a block and
// the screen position of the picture's top-left corner.
struct ScaledPlacement {
  int scale;
  int left;
  int top;
};

// The largest whole scale at which the picture fits into the area (at least 1), centred in it.
ScaledPlacement FitCentred(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);

// Where a window placed at `origin` goes along one axis of the area [areaStart, areaStart +
// areaSize) when its client area is shown `scale` times as big and the window, frame included,
// becomes `scaledSize` long: `scale` times as far from the area's centre, but inside the area
// where it fits.
int ScaledWindowOrigin(int origin, int scaledSize, int areaStart, int areaSize, int scale);

// How many picture pixels it takes to cover `screenPixels` at `scale`: a partly shown block counts.
int PictureSpan(int screenPixels, int scale);

// Draws the picture into the area at the placement; what of the area it leaves uncovered
// becomes `border`, what of it falls outside the area is left out.
void DrawScaled(const PixelRows& picture, const ScaledPlacement& placement, const PixelRows& area,
                std::uint32_t border);

// The same for the part `part` of the screen alone, the picture placed on the whole `screen`.
void DrawScaledPart(const PixelRows& picture, const ScaledPlacement& placement,
                    const PixelRows& screen, const ScreenBox& part, std::uint32_t border);

}  // namespace portable
