// The value of one pixel of a numbered pattern, before its low byte becomes the palette index.
#pragma once

#include <array>

// What stays fixed for one pattern call: the image size, its halves, and the jitter values that
// move the four ring centres of some patterns.
struct PatternFrame {
  int width = 0;
  int height = 0;
  int halfWidth = 0;
  int halfHeight = 0;
  std::array<int, 9> jitter{};  // jitter[k] is Jk for k = 1 ... 8; jitter[0] is unused
};

// The value v of pattern `pattern` at (x, y). Patterns 35 ... 38 and every number outside
// -1 ... 43 (noise) draw from the random stream; 38 also continues from `previousIndex`, the index
// stored for the pixel just before.
int PatternValue(int pattern, const PatternFrame& frame, int x, int y, int previousIndex);
