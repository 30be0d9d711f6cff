// Encodes a picture's colour cycling as one self-contained web page: the palette indexes and the
// palette, deflated, and a short script that draws them on a canvas, rotating the palette as the
// viewer does at its real speed, one step every 10 ms by the clock. The page needs no other file
// and no network; a click pauses and goes on, and it starts paused when reduced motion is asked
// for.
#pragma once

#include "pictures/picture_encoder.h"

bool EncodeCyclingPage(const IndexedPicture& picture, PictureSink& sink);
