// Our stand-in for the stock SYSTEM_FONT: a fixed-pitch bitmap font of 8 x 16 pixel cells.
#pragma once

#include <array>
#include <cstdint>

namespace portable {

inline constexpr int kSystemFontCellWidth = 8;
inline constexpr int kSystemFontCellHeight = 16;

// The pixel rows of one cell, top row first; bit 7 of a row is its leftmost pixel.
using Glyph = std::array<std::uint8_t, kSystemFontCellHeight>;

// Printable ASCII (0x20 to 0x7E) has a glyph of its own; every other byte draws as an empty box.
const Glyph& SystemFontGlyph(char character);

}  // namespace portable
