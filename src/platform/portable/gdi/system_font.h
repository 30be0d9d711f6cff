// Our stand-in for the stock SYSTEM_FONT: a fixed-pitch bitmap font of 8 x 16 pixel cells.
#pragma once

#include <array>
#include <cstdint>

namespace portable {

inline constexpr int SYSTEM_FONT_CELL_WIDTH = 8;
inline constexpr int SYSTEM_FONT_CELL_HEIGHT = 16;

// The pixel rows of one cell, top row first; bit 7 of a row is its leftmost pixel.
using Glyph = std::array<std::uint8_t, SYSTEM_FONT_CELL_HEIGHT>;

// Printable ASCII (0x20 to 0x7E) has a glyph of its own; every other byte draws as an empty box.
const Glyph& SystemFontGlyph(char character);

}  // namespace portable
