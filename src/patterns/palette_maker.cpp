/*
 * Fills a palette by splitting its entries into three runs and giving each run one channel, whose
 * values SineRamp computes.
 */
#include "patterns/palette_maker.h"

#include <cmath>

namespace {

// Six decimals, not pi: with pi the peak of the red hump would reach 255.
constexpr double HUMP_PI = 3.141592;

RGBQUAD Colour(int blue, int green, int red) {
  RGBQUAD colour{};
  colour.rgbBlue = static_cast<BYTE>(blue);
  colour.rgbGreen = static_cast<BYTE>(green);
  colour.rgbRed = static_cast<BYTE>(red);
  return colour;
}

}  // namespace

void PaletteMaker::MakePalette(Palette& p) {
  const int count = p.Count();
  // The remainder goes to red: 256 entries give n = 85, so blue has 0 to 84, green 85 to 169 and
  // red 170 to 255.
  const int n = count / 3;
  for (int i = 0; i < n; ++i) p.Set(i, Colour(SineRamp(0, n, 0, 255, i), 0, 0));
  for (int i = n; i < 2 * n; ++i) p.Set(i, Colour(0, SineRamp(n, 2 * n, 0, 255, i), 0));
  for (int i = 2 * n; i < count; ++i) p.Set(i, Colour(0, 0, SineRamp(2 * n, count, 0, 255, i)));
}

int PaletteMaker::SineRamp(int start, int end, int low, int high, int i) {
  // The range must not be empty, or this divides by zero; the loops above skip empty ranges.
  const double t = static_cast<double>(i - start) / (end - start);
  const double s = std::sin(t * HUMP_PI);
  // The cast truncates: halfway through the red run, at i = 213, the value lies just under 255 and
  // becomes 254.
  return static_cast<int>(s * (high - low) + low);
}
