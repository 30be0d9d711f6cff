// The colour cycling of the shown picture: what one timer tick does to its palette.
#pragma once

#include "imaging/palette.h"

// One tick: red moves one entry toward lower indexes, green one toward higher, blue stays.
void CyclePalette(Palette& palette);
