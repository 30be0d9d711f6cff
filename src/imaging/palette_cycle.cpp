/*
 * Names one tick in Palette::Rotate's modes; 256 ticks bring a 256-entry palette back.
 */
#include "imaging/palette_cycle.h"

void CyclePalette(Palette& palette) { palette.Rotate(1, 2, 0); }
