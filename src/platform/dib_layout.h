// How a device-independent bitmap lays out its pixels: every row padded to a multiple of 4 bytes,
// the rows stored bottom-up, and colour-table entries as RGBQUAD (blue, green, red, reserved).
// Our graphics layer, the program's images and the BMP writer all go by these rules.
#pragma once

#include <cstddef>

#ifdef _WIN32
#include "platform/win32.h"
#else
#include "platform/portable/win32_types.h"
#endif

namespace dib {

// Bytes in one stored row; in 64 bits so that no width the headers can hold overflows.
constexpr long long RowStride(long long width, int bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}

// The stored row that holds picture row `y` (0 = the top row): the bottom row comes first. The
// mapping is its own inverse, so it also gives the picture row of stored row `y`.
constexpr int StoredRow(int y, int height) { return height - 1 - y; }

// Where picture row `y` starts in the pixel block.
constexpr std::size_t RowOffset(int y, int height, long long stride) {
  return static_cast<std::size_t>(StoredRow(y, height)) * static_cast<std::size_t>(stride);
}

// A COLORREF (red in the low byte) as a colour-table entry.
constexpr RGBQUAD ToRgbQuad(COLORREF color) {
  return {GetBValue(color), GetGValue(color), GetRValue(color), 0};
}

}  // namespace dib
