// Encodes a picture's colour cycling as an animated GIF through giflib: the exact loop
// (pictures/cycling_loop.h) as the window shows it, looping for ever.
#pragma once

#include "pictures/picture_encoder.h"

// The picture has 256 colours.
bool EncodeCyclingGif(const IndexedPicture& picture, PictureSink& sink);
