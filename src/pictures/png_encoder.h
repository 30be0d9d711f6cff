// Writes a picture as an 8-bit paletted PNG through libpng: the picture's indexes as they are,
// its colour table as the PNG palette, no transparency, and the resolution the BMP files give
// (72 dots per inch).
#pragma once

#include <csignal>
#include <string>

#include "formats/indexed_picture.h"

// True when the whole file was written. Once `stop` is set it gives up at its next write.
bool WritePng(const std::string& path, const IndexedPicture& picture,
              const volatile std::sig_atomic_t* stop = nullptr);
