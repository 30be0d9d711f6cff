// The integer primitives every pattern is built from: a sine, an angle and a distance, each a
// lookup in a constant 1024-entry table. No floating point is used at run time.
#pragma once

#include <array>

// 511 * sin(2 pi k / 1023), rounded: one period per 1023 entries, indexed modulo 1024.
extern const std::array<int, 1024> SinTable;
// floor((512 / pi) * atan(k / 1024)), except entry 999, which holds 126.
extern const std::array<int, 1024> ArcTanTable;
// floor(1024 * sqrt(1 + (k / 1024)^2)).
extern const std::array<int, 1024> HypotTable;

// Sine on a scale of 1024 units per turn, -511 ... 511.
int LookupSin(int v);
// Angle of the offset (a, b) on a scale of 1024 units per turn, 0 ... 1023.
int LookupAngle(int a, int b);
// Approximate length of the offset (a, b).
int LookupDistance(int a, int b);
