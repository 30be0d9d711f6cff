// Writes a picture's colour cycling as a lossless animated WebP through libwebp's animation
// encoder: the exact loop (formats/cycling_loop.h), every frame decoding to exactly the picture's
// colours, looping for ever.
#pragma once

#include <csignal>
#include <string>

#include "formats/indexed_picture.h"

// WebP cannot hold a side longer than this.
constexpr int WEBP_MAX_SIDE = 16383;

// True when the whole file was written. The picture has 256 colours and no side longer than
// WEBP_MAX_SIDE. Once `stop` is set it gives up within the frame it is encoding.
bool WriteCyclingWebp(const std::string& path, const IndexedPicture& picture,
                      const volatile std::sig_atomic_t* stop = nullptr);
