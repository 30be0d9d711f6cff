// Encodes a picture's colour cycling as an animated GIF through giflib: the loop exactly as the
// window shows it, from the picture's own palette on. Frame f shows the palette after
// LOOP_TICKS_PER_FRAME * f timer ticks; after LOOP_FRAMES frames the palette is back where it
// started, so the file loops for ever without a seam.
#pragma once

#include "pictures/picture_encoder.h"

constexpr int LOOP_FRAMES = 128;
constexpr int LOOP_TICKS_PER_FRAME = 2;
// In hundredths of a second: two 10 ms ticks. Browsers slow anything shorter down to 100 ms.
constexpr int LOOP_FRAME_DELAY = 2;

// The picture has 256 colours.
bool EncodeCyclingGif(const IndexedPicture& picture, PictureSink& sink);
