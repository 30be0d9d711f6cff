/*
 * Owns an array of RGBQUAD entries and moves it to and from the colour table of a device context.
 * Entries and count change together in SetSize, which assignment also goes through, so a copy
 * takes over the source's length. Rotation treats red, green and blue as separate rings of bytes,
 * each turned on its own.
 */
#include "imaging/palette.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// Byte offsets within RGBQUAD, which stores blue, green, red and then the reserved byte.
constexpr int RED_CHANNEL = 2;
constexpr int GREEN_CHANNEL = 1;
constexpr int BLUE_CHANNEL = 0;

BYTE& Channel(RGBQUAD& entry, int byteOffset) {
  return reinterpret_cast<BYTE*>(&entry)[byteOffset];
}

}  // namespace

Palette::Palette(int count) { SetSize(count); }

Palette::~Palette() { delete[] entries; }

Palette& Palette::operator=(const Palette& source) {
  Assign(source);
  return *this;
}

// Discards the old colours: the new entries all start at zero. A count of zero or less leaves no
// array at all.
void Palette::SetSize(int new_count) {
  delete[] entries;
  // Cleared before allocating, so that the destructor does not free the old array again if new
  // throws.
  entries = nullptr;
  count = new_count > 0 ? new_count : 0;
  if (count > 0) entries = new RGBQUAD[count]();
}

void Palette::Assign(const Palette& source) {
  if (&source == this) return;  // SetSize would lose the entries before they are copied
  SetSize(source.count);
  for (int i = 0; i < count; ++i) entries[i] = source.entries[i];
}

int Palette::Count() const { return count; }

// Indexes outside the table are ignored rather than reaching past the array.
void Palette::Set(int index, RGBQUAD color) {
  if (index >= 0 && index < count) entries[index] = color;
}

// An index outside the table leaves the caller's colour as it was, so preset it where that can
// happen.
void Palette::Get(int index, RGBQUAD& color) const {
  if (index >= 0 && index < count) color = entries[index];
}

void Palette::WriteToDC(HDC dc) const {
  if (count > 0) SetDIBColorTable(dc, 0, static_cast<UINT>(count), entries);
}

void Palette::ReadFromDC(HDC dc) {
  if (count > 0) GetDIBColorTable(dc, 0, static_cast<UINT>(count), entries);
}

void Palette::Rotate(int redMode, int greenMode, int blueMode) {
  RotateChannel(RED_CHANNEL, redMode);
  RotateChannel(GREEN_CHANNEL, greenMode);
  RotateChannel(BLUE_CHANNEL, blueMode);
}

// Moves one channel by one entry, the value at the end going round to the other end. Modes other
// than 1 and 2 leave the channel alone.
void Palette::RotateChannel(int byteOffset, int mode) {
  if (count <= 0) return;
  if (mode == 1) {  // toward lower indexes
    const BYTE first = Channel(entries[0], byteOffset);
    // Walking upward reads each value before it is overwritten: 10, 20, 30 becomes 20, 30, 10.
    for (int i = 0; i < count - 1; ++i) {
      Channel(entries[i], byteOffset) = Channel(entries[i + 1], byteOffset);
    }
    Channel(entries[count - 1], byteOffset) = first;
  } else if (mode == 2) {  // toward higher indexes
    const BYTE last = Channel(entries[count - 1], byteOffset);
    // Walking downward does the same for this direction: 10, 20, 30 becomes 30, 10, 20.
    for (int i = count - 1; i > 0; --i) {
      Channel(entries[i], byteOffset) = Channel(entries[i - 1], byteOffset);
    }
    Channel(entries[0], byteOffset) = last;
  }
}

int Palette::FindNearest(RGBQUAD color) const {
  int bestIndex = INT_MAX;
  double bestDistance = DBL_MAX;
  for (int i = 0; i < count; ++i) {
    const int dr = color.rgbRed - entries[i].rgbRed;
    const int dg = color.rgbGreen - entries[i].rgbGreen;
    const int db = color.rgbBlue - entries[i].rgbBlue;
    const double distance = std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db));
    // The strict comparison lets the lowest index win a tie. An empty palette never gets here and
    // returns INT_MAX.
    if (distance < bestDistance) {
      bestDistance = distance;
      bestIndex = i;
    }
  }
  return bestIndex;
}
