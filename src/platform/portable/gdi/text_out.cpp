// TextOutA: opaque text in the built-in system font, into a DIB section or a window's client area.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/dib_layout.h"
#include "platform/portable/gdi/gdi.h"
#include "platform/portable/gdi/gdi_objects.h"
#include "platform/portable/gdi/system_font.h"

using portable::Bitmap;
using portable::DeviceContext;
using portable::SYSTEM_FONT_CELL_HEIGHT;
using portable::SYSTEM_FONT_CELL_WIDTH;

namespace {

// A colour lands in a paletted bitmap as the colour table's closest entry; the first of equals.
BYTE NearestEntry(const Bitmap& bitmap, COLORREF color) {
  const RGBQUAD wanted = dib::ToRgbQuad(color);
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < bitmap.colorCount; ++i) {
    const RGBQUAD& entry = bitmap.colors[i];
    const int red = entry.rgbRed - wanted.rgbRed;
    const int green = entry.rgbGreen - wanted.rgbGreen;
    const int blue = entry.rgbBlue - wanted.rgbBlue;
    const int distance = red * red + green * green + blue * blue;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return static_cast<BYTE>(best);
}

// The part of a cell's span [start, start + cellSize) inside [0, targetSize), relative to start.
struct CellSpan {
  int first;
  int end;
};

CellSpan VisiblePart(long long start, int cellSize, int targetSize) {
  return {static_cast<int>(std::clamp(-start, 0LL, static_cast<long long>(cellSize))),
          static_cast<int>(std::clamp(targetSize - start, 0LL, static_cast<long long>(cellSize)))};
}

// Calls plot(x, y, isInk) for every pixel of the text's cells that lies on a width x height target.
template <typename Plot>
void ForEachCellPixel(int x, int y, std::string_view text, int width, int height, Plot plot) {
  const CellSpan rows = VisiblePart(y, SYSTEM_FONT_CELL_HEIGHT, height);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const long long left = x + static_cast<long long>(i) * SYSTEM_FONT_CELL_WIDTH;
    if (left >= width) break;
    const CellSpan columns = VisiblePart(left, SYSTEM_FONT_CELL_WIDTH, width);
    const portable::Glyph& glyph = portable::SystemFontGlyph(text[i]);
    for (int row = rows.first; row < rows.end; ++row) {
      for (int column = columns.first; column < columns.end; ++column) {
        const bool isInk = ((glyph[row] >> (SYSTEM_FONT_CELL_WIDTH - 1 - column)) & 1) != 0;
        plot(static_cast<int>(left + column), y + row, isInk);
      }
    }
  }
}

void DrawIntoPalettedBitmap(Bitmap& bitmap, const DeviceContext& context, int x, int y,
                            std::string_view text) {
  const BYTE ink = NearestEntry(bitmap, context.textColor);
  const BYTE paper = NearestEntry(bitmap, context.backgroundColor);
  ForEachCellPixel(x, y, text, bitmap.width, bitmap.height,
                   [&](int px, int py, bool isInk) { bitmap.Row(py)[px] = isInk ? ink : paper; });
}

void DrawIntoRgbBitmap(Bitmap& bitmap, const DeviceContext& context, int x, int y,
                       std::string_view text) {
  const RGBQUAD ink = dib::ToRgbQuad(context.textColor);
  const RGBQUAD paper = dib::ToRgbQuad(context.backgroundColor);
  ForEachCellPixel(x, y, text, bitmap.width, bitmap.height, [&](int px, int py, bool isInk) {
    const RGBQUAD& color = isInk ? ink : paper;
    BYTE* pixel = bitmap.Row(py) + 3 * px;
    pixel[0] = color.rgbBlue;
    pixel[1] = color.rgbGreen;
    pixel[2] = color.rgbRed;
  });
}

// Where the text's cells lie on a width x height target, cut to it.
RECT CellsArea(int x, int y, std::size_t count, int width, int height) {
  const auto cut = [](long long at, int size) {
    return static_cast<LONG>(std::clamp(at, 0LL, static_cast<long long>(size)));
  };
  const long long right = x + static_cast<long long>(count) * SYSTEM_FONT_CELL_WIDTH;
  return {cut(x, width), cut(y, height), cut(right, width),
          cut(static_cast<long long>(y) + SYSTEM_FONT_CELL_HEIGHT, height)};
}

void DrawIntoSurface(portable::Surface& surface, const DeviceContext& context, int x, int y,
                     std::string_view text) {
  if (!surface.CanBeSeen()) return;
  const std::uint32_t ink = portable::ToPixel(dib::ToRgbQuad(context.textColor));
  const std::uint32_t paper = portable::ToPixel(dib::ToRgbQuad(context.backgroundColor));
  std::uint32_t* pixels = surface.Pixels();
  const int width = surface.Width();
  ForEachCellPixel(x, y, text, width, surface.Height(), [&](int px, int py, bool isInk) {
    pixels[static_cast<std::size_t>(py) * width + px] = isInk ? ink : paper;
  });
  surface.Changed(CellsArea(x, y, text.size(), width, surface.Height()));
}

}  // namespace

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  DeviceContext* context = portable::AsDeviceContext(dc);
  if (context == nullptr || length < 0 || (text == nullptr && length > 0)) return FALSE;
  if (length == 0) return TRUE;
  const std::string_view characters(text, static_cast<std::size_t>(length));
  if (context->surface != nullptr) {
    DrawIntoSurface(*context->surface, *context, x, y, characters);
  } else if (context->bitmap->bitCount == 8) {
    DrawIntoPalettedBitmap(*context->bitmap, *context, x, y, characters);
  } else if (context->bitmap->bitCount == 24) {
    DrawIntoRgbBitmap(*context->bitmap, *context, x, y, characters);
  }
  // A fresh memory context's 1 x 1 monochrome bitmap keeps no pixels: the text is simply lost.
  return TRUE;
}
