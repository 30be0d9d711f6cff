// The client area's pixels, with the transfer from an 8-bit DIB that waits to be expanded.
#include <algorithm>
#include <cstring>

#include "platform/portable/gdi/gdi_objects.h"

namespace portable {

namespace {

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

bool Contains(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

std::uint32_t* Surface::Pixels() {
  ExpandPending();
  return Storage();
}

void Surface::TakeIndexes(const RECT& area, const Bitmap& source, int sourceX, int sourceY) {
  if (IsEmpty(area)) return;
  // What waits elsewhere is made first, before its indexes or colours are replaced.
  if (!IsEmpty(pending) && !Contains(area, pending)) ExpandPending();
  // The rows the transfer spans lie together in the DIB, bottom-up, so one move takes them, and
  // the area's top row is the last of them.
  const int rows = area.bottom - area.top;
  const BYTE* lowest = source.Row(sourceY + rows - 1);
  indexes.assign(lowest, lowest + static_cast<std::size_t>(rows) * source.stride);
  indexStride = source.stride;
  topLeftIndex = static_cast<std::size_t>(rows - 1) * source.stride + sourceX;
  pendingColors.fill(0);
  for (int i = 0; i < source.colorCount; ++i) pendingColors[i] = ToPixel(source.colors[i]);
  pending = area;
}

void Surface::ExpandPending() {
  if (IsEmpty(pending)) return;
  ExpandIndexes(PendingInside(), pendingColors, Storage());
  pending = {};
}

void Surface::ShowInto(std::uint32_t* shown, std::uint32_t (*convert)(std::uint32_t)) {
  const RECT area = PendingInside();
  const int width = Width();
  const int height = Height();
  // Where the transfer covers the client area, none of the pixels as they are is seen.
  if (!Contains(area, RECT{0, 0, width, height})) {
    const std::uint32_t* pixels = Storage();
    std::transform(pixels, pixels + static_cast<std::size_t>(width) * height, shown, convert);
  }
  if (IsEmpty(area)) return;
  std::array<std::uint32_t, 256> colors{};
  std::transform(pendingColors.begin(), pendingColors.end(), colors.begin(), convert);
  ExpandIndexes(area, colors, shown);
}

RECT Surface::PendingInside() {
  if (IsEmpty(pending)) return {};
  return RECT{pending.left, pending.top, std::min<LONG>(pending.right, Width()),
              std::min<LONG>(pending.bottom, Height())};
}

// The table, the bounds and the rows are locals the pixels written cannot overlap, so the
// compiler need not read them again after every pixel and may write several pixels at once.
void Surface::ExpandIndexes(const RECT& area, const std::array<std::uint32_t, 256>& colors,
                            std::uint32_t* out) {
  const std::array<std::uint32_t, 256> table = colors;
  const auto width = static_cast<std::size_t>(Width());
  const auto length = static_cast<std::size_t>(area.right - area.left);
  // Going down the picture goes back through the stored rows.
  auto offset = static_cast<std::ptrdiff_t>(topLeftIndex) + (area.left - pending.left) -
                (area.top - pending.top) * indexStride;
  std::uint32_t* row = out + static_cast<std::size_t>(area.top) * width + area.left;
  for (LONG y = area.top; y < area.bottom; ++y, offset -= indexStride, row += width) {
    const BYTE* in = indexes.data() + offset;
    for (std::size_t x = 0; x < length; ++x) row[x] = table[in[x]];
  }
}

}  // namespace portable
