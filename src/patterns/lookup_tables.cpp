#include "patterns/lookup_tables.h"

#include <cstdlib>

namespace {

// The tables were filled with ratios of k / 1024 but are read with ratios scaled by 1023.
constexpr int RATIO_SCALE = 1023;

int RatioIndex(int numerator, int denominator) { return numerator * RATIO_SCALE / denominator; }

}  // namespace

int LookupSin(int v) {
  if (v < 0) v = 512 - v;
  return SinTable[v % 1024];
}

int LookupAngle(int a, int b) {
  // Fold the offset into the first quadrant: (p, r) is (a, b) turned back by quadrant quarters.
  // Comparing signs gives the same quadrant as the sign of a * b without overflowing it.
  const bool sameSign = (a > 0 && b > 0) || (a < 0 && b < 0);
  int quadrant = 0;
  int p = a;
  int r = b;
  if (sameSign) {
    if (a < 0) {
      quadrant = 2;
      p = -a;
      r = -b;
    }
  } else if (a < 0) {
    quadrant = 1;
    p = b;
    r = -a;
  } else if (b < 0) {
    quadrant = 3;
    p = -b;
    r = a;
  }

  int withinQuadrant;
  if (r == 0) {
    withinQuadrant = 0;
  } else if (p == 0) {
    withinQuadrant = 255;
  } else if (r > p) {
    withinQuadrant = 255 - ArcTanTable[RatioIndex(p, r)];
  } else {
    withinQuadrant = ArcTanTable[RatioIndex(r, p)];
  }
  return withinQuadrant + 256 * quadrant;
}

int LookupDistance(int a, int b) {
  const int p = std::abs(a);
  const int r = std::abs(b);
  if (r == 0) return p;
  if (p == 0) return r;
  if (r > p) return HypotTable[RatioIndex(p, r)] * r / RATIO_SCALE;
  return HypotTable[RatioIndex(r, p)] * p / RATIO_SCALE;
}
