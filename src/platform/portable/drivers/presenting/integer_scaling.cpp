#include "platform/portable/drivers/presenting/integer_scaling.h"

#include <algorithm>
#include <cstring>

namespace portable {

namespace {

// The picture pixels [first, last) along one axis that land in the area, partly shown ones
// included.
struct Span {
  int first;
  int last;
};

Span VisibleSpan(int offset, int pictureSize, int scale, int areaSize) {
  const int first = std::max(0, -offset / scale);
  const int last = std::min(pictureSize, (areaSize - offset + scale - 1) / scale);
  return {first, std::max(first, last)};
}

// `count` whole blocks of one row: each pixel `SCALE` times. A scale known to the compiler
// lets it write a block with a few wide stores.
template <int SCALE>
void ExpandBlocks(const std::uint32_t* source, int count, std::uint32_t* out) {
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < SCALE; ++k) out[k] = source[i];
    out += SCALE;
  }
}

void ExpandWholeBlocks(const std::uint32_t* source, int count, int scale, std::uint32_t* out) {
  switch (scale) {
    case 1:
      std::memcpy(out, source, static_cast<std::size_t>(count) * sizeof *out);
      return;
    case 2:
      return ExpandBlocks<2>(source, count, out);
    case 3:
      return ExpandBlocks<3>(source, count, out);
    case 4:
      return ExpandBlocks<4>(source, count, out);
    default:
      for (int i = 0; i < count; ++i) std::fill_n(out + i * scale, scale, source[i]);
  }
}

// One screen row of a picture row, from the area's column max(0, left) up to `end`.
void ExpandRow(const std::uint32_t* source, const ScaledPlacement& placement, int end,
               std::uint32_t* out) {
  const int scale = placement.scale;
  int x = std::max(0, placement.left);
  int from = (x - placement.left) / scale;
  // A block cut off at the left edge.
  if (const int cut = (x - placement.left) % scale; cut != 0) {
    const int count = std::min(scale - cut, end - x);
    std::fill_n(out + x, count, source[from++]);
    x += count;
  }
  const int whole = (end - x) / scale;
  ExpandWholeBlocks(source + from, whole, scale, out + x);
  x += whole * scale;
  from += whole;
  // A block cut off at the right edge.
  if (x < end) std::fill_n(out + x, end - x, source[from]);
}

}  // namespace

ScaledPlacement FitCentred(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight) {
  int scale = 1;
  if (pictureWidth > 0 && pictureHeight > 0) {
    scale =
        std::clamp(std::min(areaWidth / pictureWidth, areaHeight / pictureHeight), 1, MAX_SCALE);
  }
  return {scale, (areaWidth - pictureWidth * scale) / 2, (areaHeight - pictureHeight * scale) / 2};
}

int ScaledWindowOrigin(int origin, int scaledSize, int areaStart, int areaSize, int scale) {
  const int centre = areaStart + areaSize / 2;
  const int scaled = centre - (centre - origin) * scale;
  const int last = areaStart + areaSize - scaledSize;
  return last < areaStart ? areaStart : std::clamp(scaled, areaStart, last);
}

int PictureSpan(int screenPixels, int scale) { return (screenPixels + scale - 1) / scale; }

void DrawScaled(const PixelRows& picture, const ScaledPlacement& placement, const PixelRows& area,
                std::uint32_t border) {
  const Span columns = VisibleSpan(placement.left, picture.width, placement.scale, area.width);
  const Span rows = VisibleSpan(placement.top, picture.height, placement.scale, area.height);
  // The screen columns the picture covers; left and right of them is border.
  const int coveredLeft =
      std::clamp(placement.left + columns.first * placement.scale, 0, area.width);
  const int coveredRight =
      std::clamp(placement.left + columns.last * placement.scale, 0, area.width);
  const int coveredTop = std::clamp(placement.top + rows.first * placement.scale, 0, area.height);
  const int coveredBottom = std::clamp(placement.top + rows.last * placement.scale, 0, area.height);

  for (int y = 0; y < area.height; ++y) {
    std::uint32_t* out = area.pixels + static_cast<std::ptrdiff_t>(y) * area.pitch;
    if (y < coveredTop || y >= coveredBottom || coveredLeft == coveredRight) {
      std::fill_n(out, area.width, border);
      continue;
    }
    // The rows of one block after its first are copies of the first.
    if (y > coveredTop && (y - placement.top) % placement.scale != 0) {
      std::memcpy(out, out - area.pitch, static_cast<std::size_t>(area.width) * sizeof *out);
      continue;
    }
    std::fill_n(out, coveredLeft, border);
    const int sourceRow = (y - placement.top) / placement.scale;
    ExpandRow(picture.pixels + static_cast<std::ptrdiff_t>(sourceRow) * picture.pitch, placement,
              coveredRight, out);
    std::fill_n(out + coveredRight, area.width - coveredRight, border);
  }
}

void DrawScaledPart(const PixelRows& picture, const ScaledPlacement& placement,
                    const PixelRows& screen, const ScreenBox& part, std::uint32_t border) {
  const ScreenBox inside = part.Within({0, 0, screen.width, screen.height});
  if (inside.Empty()) return;
  const PixelRows area{
      screen.pixels + static_cast<std::ptrdiff_t>(inside.top) * screen.pitch + inside.left,
      inside.Width(), inside.Height(), screen.pitch};
  DrawScaled(picture, {placement.scale, placement.left - inside.left, placement.top - inside.top},
             area, border);
}

}  // namespace portable
