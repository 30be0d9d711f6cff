#include "patterns/pattern_value.h"

#include "patterns/lookup_tables.h"
#include "patterns/random_source.h"

namespace {

int S(int n) { return LookupSin(n); }
int A(int a, int b) { return LookupAngle(a, b); }
int D(int a, int b) { return LookupDistance(a, b); }

// One pixel's values and the terms its patterns are made of. Every `/` truncates toward zero,
// also for negative dividends, and every quotient is taken where it stands in the formula.
class PatternPixel {
 public:
  PatternPixel(const PatternFrame& frame, int x, int y)
      : frame(frame),
        x(x),
        y(y),
        cx(x - frame.halfWidth),
        cy(y - frame.halfHeight),
        angle(A(cx, cy)),
        dist(D(cx, cy)) {}

  // The pattern's value v; the caller stores its low byte. Patterns 35 ... 38 and the noise
  // fallback draw from the random stream, 38 also reads the index stored just before.
  int Value(int pattern, int previousIndex) const {
    switch (pattern) {
      case -1:
        return 0;
      case 0:
        return dist;
      case 1:
        return 2 * angle;
      case 2:
        return S(6 * angle) / 32;
      case 3:
        return dist + S(10 * angle) / 64;
      case 4:
        return S(32 * dist) / 32 + angle / 4;
      case 5:
        return S(32 * SqueezedDist()) / 32 + SqueezedAngle() / 4;
      case 6:
        return S(3 * dist) / 16;
      case 7:
        return S(32 * dist) / 16;
      case 8:
        return S(dist * (S(6 * angle) / 16)) / 32;
      case 9:
        return 2 * angle + S(dist * (S(6 * angle) / 16)) / 32;
      case 10:
        return S(6 * Jittered(3)) / 12 + S(4 * Jittered(2)) / 12 + S(8 * Jittered(4)) / 12 +
               S(2 * Jittered(1)) / 12;
      case 11:
        return S(4 * Jittered(1)) / 32 + S(16 * Jittered(3)) / 32 + S(8 * Jittered(2)) / 32 +
               S(32 * Jittered(4)) / 32;
      case 12:
        return S(8 * dist) / 32 + angle / 4;
      case 13:
        return S(10 * D(cx + 20, cy)) / 8 + S(10 * D(cx - 20, cy)) / 8 + angle / 2;
      case 14:
        return S(8 * D(cx, cy - 20)) / 32 + S(8 * D(cx + 20, cy + 20)) / 32 +
               S(8 * D(cx - 20, cy + 20)) / 32 + angle / 2;
      case 15:
        return S(4 * D(cx, cy - 20)) / 32 + S(4 * D(cx + 20, cy + 20)) / 32 +
               S(4 * D(cx - 20, cy + 20)) / 32;
      case 16:
        return S(12 * D(cx, cy - 20)) / 32 + S(12 * D(cx + 20, cy + 20)) / 32 +
               S(12 * D(cx - 20, cy + 20)) / 32;
      case 17:
        return DoubledWaveDown() / 4 + DoubledWaveAcross() / 4;
      case 18:
        return WaveDown(1024) / 8 + WaveAcross(1024) / 8;
      case 19:
        return WaveDown(7168) / (dist + 20) + WaveAcross(7168) / (dist + 20);
      case 20:
        return WaveDown(17408) / (dist + 20) + WaveAcross(17408) / (dist + 20);
      case 21:
        return S(WaveDown(2048)) / (dist + 20) + S(WaveAcross(2048)) / (dist + 20);
      case 22:
        return DoubledWaveDown() / 8 + DoubledWaveAcross() / 8 + S(10 * dist) / 16 + angle / 4;
      case 23:
        return WaveDown(1024) / 8 + WaveAcross(1024) / 8 + S(dist) / 32 + angle / 4;
      case 24:
        return DoubledWaveDown() / 32 + DoubledWaveAcross() / 32 + S(10 * dist) / 64 + angle / 4;
      case 25:
        return WaveDown(17408) / 32 + WaveAcross(17408) / 32 + angle / 4 + dist;
      case 26:
        return WaveDown(7168) / 32 + WaveAcross(7168) / 32 + dist;
      case 27:
        return WaveDown(11264) / 32 + WaveDown(7168) / 32 + WaveAcross(7168) / 32 +
               WaveAcross(11264) / 32;
      case 28:
        return S(6 * Jittered(3)) / 8 + S(4 * Jittered(2)) / 16 + S(8 * Jittered(4)) / 8 +
               S(2 * Jittered(1)) / 16 + 2 * (angle / 4);
      case 29:
        return S(6 * Jittered(3)) / 12 + S(4 * Jittered(2)) / 12 + S(8 * Jittered(4)) / 12 +
               S(2 * Jittered(1)) / 12 + 2 * angle;
      case 30:
        return S(5 * Jittered(2)) / 32 + S(7 * Jittered(3)) / 32 + S(3 * Jittered(1)) / 32 +
               S(9 * Jittered(4)) / 32;
      case 31:
        return (S(8 * dist) / 32 + angle / 4 + S(8 * SqueezedDist()) / 32 + SqueezedAngle() / 4) /
               2;
      case 32:
        return (DoubledWaveDown() / 8 + DoubledWaveAcross() / 8 + S(10 * dist) / 16 + 2 * angle +
                S(8 * SqueezedDist()) / 32 + SqueezedAngle()) /
               2;
      case 33: {
        // The circular and the squeezed layer each carry the same grid.
        const int across = DoubledWaveAcross() / 8;
        const int down = DoubledWaveDown() / 8;
        return (S(10 * dist) / 16 + across + down + 2 * angle + S(10 * SqueezedDist()) / 16 +
                across + down + SqueezedAngle()) /
               2;
      }
      case 34:
        if (cy % 2 != 0) return S(8 * SqueezedDist()) / 32 + SqueezedAngle() / 4;
        return S(8 * dist) / 32 + angle / 2;
      case 35:
        return NextRandom() % 16;
      case 36:
        return InFirstRowOrColumn() ? NextRandom() % 1024 : NextRandom() % 16;
      case 37:
        return SmallNoise();
      case 38:
        return RandomWalkStep(previousIndex);
      case 39:
        return cx ^ cy;
      case 40:
        return ((angle / 4) % 32) ^ dist;
      case 41:
        return (((angle / 4) ^ dist) + ((SqueezedAngle() / 4) ^ SqueezedDist())) / 2;
      case 42:
        return BentWaveDown() ^ BentWaveAcross();
      case 43:
        return BentWaveDown() + BentWaveAcross();
      default:
        return NextRandom() & 0xFF;
    }
  }

 private:
  // Distance to the k-th jittered centre (halfW - Jk, halfH - J(k+4)).
  int Jittered(int k) const { return D(cx + frame.jitter[k], cy + frame.jitter[k + 4]); }

  // Angle and distance with the vertical offset counted twice: contours squeezed to half height.
  int SqueezedAngle() const { return A(cx, 2 * cy); }
  int SqueezedDist() const { return D(cx, 2 * cy); }

  // A cosine of `scale` / 1024 periods down the height or across the width; the product is
  // formed before it is divided.
  int WaveDown(int scale) const { return S(scale * y / frame.height + 256); }
  int WaveAcross(int scale) const { return S(scale * x / frame.width + 256); }

  // Two periods from the doubled quotient, which is always even: not the same as WaveDown(2048).
  int DoubledWaveDown() const { return S(2 * (1024 * y / frame.height) + 256); }
  int DoubledWaveAcross() const { return S(2 * (1024 * x / frame.width) + 256); }

  // One cosine period whose phase shifts by up to 15 pixels with the other coordinate.
  int BentWaveDown() const { return S(1024 * (y + S(64 * x) / 32) / frame.height + 256) / 16; }
  int BentWaveAcross() const { return S(1024 * (x + S(64 * y) / 32) / frame.width + 256) / 16; }

  bool InFirstRowOrColumn() const { return x < 1 || y < 1; }

  // Three draws, taken in this order.
  static int SmallNoise() {
    const int r1 = NextRandom();
    const int r2 = NextRandom();
    const int r3 = NextRandom();
    return (r1 % 16) + (r2 % 2) - 1 + (r3 % 16) - 8;
  }

  // Each row walks from a fresh start at x = 0 (the top row restarts at every pixel) until its
  // index leaves 0 ... 99; that index then repeats to the end of the row.
  int RandomWalkStep(int previousIndex) const {
    const int r1 = NextRandom();
    const int start = InFirstRowOrColumn() ? r1 % 16 : previousIndex;
    if (start >= 100) return start;
    const int r2 = NextRandom();
    return start + (r2 % 16) - 8;
  }

  const PatternFrame& frame;
  const int x;
  const int y;
  const int cx;
  const int cy;
  const int angle;
  const int dist;
};

}  // namespace

int PatternValue(int pattern, const PatternFrame& frame, int x, int y, int previousIndex) {
  return PatternPixel(frame, x, y).Value(pattern, previousIndex);
}
