// The exact loop of a picture's colour cycling that the animated exports hold: frame f shows the
// palette after LOOP_TICKS_PER_FRAME * f timer ticks. After LOOP_FRAMES frames the palette is back
// where it started, so a file that loops for ever has no seam.
#pragma once

#include "imaging/palette.h"
#include "pictures/indexed_picture.h"

constexpr int LOOP_FRAMES = 128;
constexpr int LOOP_TICKS_PER_FRAME = 2;
// Two 10 ms ticks: browsers slow anything shorter than 20 ms down to 100 ms.
constexpr int LOOP_FRAME_MILLISECONDS = 20;

// The palettes of the loop's frames, one after another, from the picture's own on.
class LoopPalette {
 public:
  explicit LoopPalette(const IndexedPicture& picture);

  const Palette& Current() const { return palette; }
  void NextFrame();

 private:
  Palette palette;
};
