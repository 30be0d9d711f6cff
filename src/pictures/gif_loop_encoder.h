// Writes a picture's colour cycling as an animated GIF through giflib: the loop exactly as the
// window shows it, from the picture's own palette on. Frame f shows the palette after
// LOOP_TICKS_PER_FRAME * f timer ticks; after LOOP_FRAMES frames the palette is back where it
// started, so the file loops for ever without a seam.
#pragma once

#include <csignal>
#include <string>

#include "formats/indexed_picture.h"

constexpr int LOOP_FRAMES = 128;
constexpr int LOOP_TICKS_PER_FRAME = 2;
// In hundredths of a second: two 10 ms ticks. Browsers slow anything shorter down to 100 ms.
constexpr int LOOP_FRAME_DELAY = 2;

// True when the whole file was written. The picture has 256 colours. Once `stop` is set it gives
// up at its next write.
bool WriteCyclingGif(const std::string& path, const IndexedPicture& picture,
                     const volatile std::sig_atomic_t* stop = nullptr);
