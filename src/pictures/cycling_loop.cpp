/*
 * Copies a picture's colours into a palette of its own, then cycles that copy by
 * LOOP_TICKS_PER_FRAME steps per frame.
 */
#include "pictures/cycling_loop.h"

#include "imaging/palette_cycle.h"

LoopPalette::LoopPalette(const IndexedPicture& picture)
    : palette(static_cast<int>(picture.colors.size())) {
  for (int i = 0; i < palette.Count(); ++i) palette.Set(i, picture.colors[i]);
}

void LoopPalette::NextFrame() {
  for (int tick = 0; tick < LOOP_TICKS_PER_FRAME; ++tick) CyclePalette(palette);
}
