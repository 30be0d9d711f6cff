// Block transfers from a memory context's DIB section into a window's client area.
#include <algorithm>
#include <array>

#include "platform/portable/gdi/gdi.h"
#include "platform/portable/gdi/gdi_objects.h"

using portable::Bitmap;
using portable::DeviceContext;

namespace {

// One axis of a clipped transfer; a length of 0 means nothing is left to copy.
struct Span {
  int destination;
  int source;
  int length;
};

// Clips one axis of the transfer to both the source and the destination.
Span Clip(int destination, int source, int length, int sourceSize, int destinationSize) {
  // What lies before the start of either side is cut from both, so they stay aligned: destination
  // -3, source 0, length 10 becomes 0, 3, 7.
  const int skip = std::max({0, -destination, -source});
  destination += skip;
  source += skip;
  length -= skip;
  // Negative when the transfer lies wholly outside either side, hence the clamp to 0 below.
  length = std::min({length, sourceSize - source, destinationSize - destination});
  return {destination, source, std::max(length, 0)};
}

void CopyRow(const Bitmap& bitmap, int sourceX, int y, int length, std::uint32_t* out,
             const std::array<std::uint32_t, 256>& lookup) {
  const BYTE* row = bitmap.Row(y);
  if (bitmap.bitCount == 8) {
    for (int i = 0; i < length; ++i) out[i] = lookup[row[sourceX + i]];
  } else {
    // 24-bit pixels hold their own colour, so the lookup is not used.
    for (int i = 0; i < length; ++i) out[i] = bitmap.ColorAt(sourceX + i, y);
  }
}

}  // namespace

BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop) {
  DeviceContext* target = portable::AsDeviceContext(destination);
  DeviceContext* origin = portable::AsDeviceContext(source);
  if (rop != SRCCOPY || target == nullptr || target->surface == nullptr || origin == nullptr ||
      origin->bitmap == nullptr || !origin->bitmap->IsDibSection()) {
    return FALSE;
  }
  portable::Surface& surface = *target->surface;
  // An unseen surface counts as success, with nothing copied or reported as changed.
  if (!surface.CanBeSeen()) return TRUE;
  const Bitmap& bitmap = *origin->bitmap;
  const Span columns = Clip(x, sourceX, width, bitmap.width, surface.Width());
  const Span rows = Clip(y, sourceY, height, bitmap.height, surface.Height());

  // Every pixel goes through the colour table as it stands now.
  std::array<std::uint32_t, 256> lookup{};
  // Entries past colorCount stay 0, so any pixel byte finds a defined value.
  for (int i = 0; i < bitmap.colorCount; ++i) lookup[i] = portable::ToPixel(bitmap.colors[i]);
  std::uint32_t* pixels = surface.Pixels();
  for (int r = 0; r < rows.length; ++r) {
    // Widened before multiplying, so the offset is not computed in int.
    std::uint32_t* out = pixels + static_cast<std::size_t>(rows.destination + r) * surface.Width() +
                         columns.destination;
    CopyRow(bitmap, columns.source, rows.source + r, columns.length, out, lookup);
  }
  // Right and bottom are exclusive: destination 5, length 10 gives 15. This runs even when
  // clipping left nothing.
  surface.Changed({columns.destination, rows.destination, columns.destination + columns.length,
                   rows.destination + rows.length});
  return TRUE;
}
