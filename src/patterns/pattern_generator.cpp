/*
 * Draws the random jitter first, then computes the pixels row by row from the left. That order is
 * part of the result, since PatternValue receives the index of the pixel before.
 */
#include "patterns/pattern_generator.h"

#include "imaging/graph.h"
#include "patterns/pattern_value.h"
#include "patterns/random_source.h"

namespace {

PatternFrame StartFrame(Graph& image) {
  PatternFrame frame;
  frame.halfWidth = image.GetWidth() / 2;
  frame.halfHeight = image.GetHeight() / 2;
  frame.width = image.GetWidth();
  frame.height = image.GetHeight();
  // A non-negative draw gives a jitter from -20 to 19.
  for (int k = 1; k <= 8; ++k) frame.jitter[k] = NextRandom() % 40 - 20;
  // Four more draws are taken and dropped; every later value of the stream depends on them.
  for (int k = 0; k < 4; ++k) NextRandom();
  return frame;
}

}  // namespace

int GeneratePattern(int pattern, Graph* image) {
  const PatternFrame frame = StartFrame(*image);
  // Carried over from the end of one row to the start of the next, not reset.
  int previousIndex = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const int index = PatternValue(pattern, frame, x, y, previousIndex) & 0xFF;
      image->SetPixel(x, y, index);
      previousIndex = index;
    }
  }
  return 0;
}
