// Block transfers from a memory context's DIB section into a window's client area.
#include <algorithm>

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
  if (!surface.CanBeSeen()) return TRUE;
  const Bitmap& bitmap = *origin->bitmap;
  const Span columns = Clip(x, sourceX, width, bitmap.width, surface.Width());
  const Span rows = Clip(y, sourceY, height, bitmap.height, surface.Height());

  const RECT area{columns.destination, rows.destination, columns.destination + columns.length,
                  rows.destination + rows.length};
  if (bitmap.bitCount == 8) {
    // Its pixels are made when they are shown, from the colour table as it stands now.
    surface.TakeIndexes(area, bitmap, columns.source, rows.source);
  } else {
    std::uint32_t* pixels = surface.Pixels();
    for (int r = 0; r < rows.length; ++r) {
      std::uint32_t* out = pixels +
                           static_cast<std::size_t>(rows.destination + r) * surface.Width() +
                           columns.destination;
      for (int i = 0; i < columns.length; ++i) {
        out[i] = bitmap.ColorAt(columns.source + i, rows.source + r);
      }
    }
  }
  surface.Changed(area);
  return TRUE;
}
