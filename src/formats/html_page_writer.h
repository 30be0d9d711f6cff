// Writes a picture's colour cycling as one self-contained web page: the palette indexes and the
// palette, deflated, and a short script that draws them on a canvas, rotating the palette as the
// viewer does at its real speed, one step every 10 ms by the clock. The page needs no other file
// and no network; a click pauses and goes on, and it starts paused when reduced motion is asked
// for.
#pragma once

#include <csignal>
#include <string>

#include "formats/indexed_picture.h"

// True when the whole file was written. Once `stop` is set it gives up at its next write.
bool WriteCyclingPage(const std::string& path, const IndexedPicture& picture,
                      const volatile std::sig_atomic_t* stop = nullptr);
