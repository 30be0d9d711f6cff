// The one palette every pattern is shown with: three half-sine humps, blue over the first third of
// the entries, green over the second and red over the rest.
#pragma once

#include "imaging/palette.h"

class PaletteMaker {
 public:
  // Overwrites every entry of `p`, keeping its count; a count below 3 gets the red hump only.
  static void MakePalette(Palette& p);

  // One channel value for i in start ... end - 1: a half sine from `low` up to nearly `high`.
  static int SineRamp(int start, int end, int low, int high, int i);
};
