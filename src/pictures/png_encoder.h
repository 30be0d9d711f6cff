// Encodes a picture as an 8-bit paletted PNG through libpng: the picture's indexes as they are,
// its colour table as the PNG palette, no transparency, and the resolution the BMP files give
// (72 dots per inch).
#pragma once

#include "pictures/picture_encoder.h"

bool EncodePng(const IndexedPicture& picture, PictureSink& sink);
