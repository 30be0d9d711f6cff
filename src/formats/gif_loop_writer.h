// Writes a picture's colour cycling as an animated GIF through giflib: the exact loop
// (formats/cycling_loop.h) as the window shows it, looping for ever.
#pragma once

#include <csignal>
#include <string>

#include "formats/indexed_picture.h"

// True when the whole file was written. The picture has 256 colours. Once `stop` is set it gives
// up at its next write.
bool WriteCyclingGif(const std::string& path, const IndexedPicture& picture,
                     const volatile std::sig_atomic_t* stop = nullptr);
