// What the handles of our graphics layer point at. A handle is simply a pointer to one of these
// heap objects, so nothing here depends on a global registry that static destruction could take
// down before the program's own globals are gone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dib_layout.h"
#include "platform/portable/win32_types.h"

namespace portable {

// A colour as the display takes it: 0x00RRGGBB.
inline std::uint32_t ToPixel(const RGBQUAD& c) {
  return (std::uint32_t{c.rgbRed} << 16) | (std::uint32_t{c.rgbGreen} << 8) | c.rgbBlue;
}

enum class GdiKind { Bitmap, DeviceContext, Font, Brush };

// As on Windows, a process may hold only so many graphics objects at once; past that, making
// bitmaps and device contexts fails.
constexpr int GDI_OBJECT_QUOTA = 10000;
bool GdiQuotaReached();

struct GdiObject {
  explicit GdiObject(GdiKind objectKind, bool isStock = false);
  virtual ~GdiObject();
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  GdiKind kind;
  bool stock;  // stock objects are shared and never deleted
};

// A bitmap: a DIB section of 8 or 24 bits (bottom-up rows padded to 4 bytes), or the 1 x 1
// monochrome default bitmap of a memory device context (bitCount 1, no colour table).
struct Bitmap : GdiObject {
  Bitmap(int bitmapWidth, int bitmapHeight, int bitsPerPixel, bool isStock = false);

  int width;
  int height;
  int bitCount;
  int stride;
  std::unique_ptr<BYTE[]> bits;
  std::array<RGBQUAD, 256> colors{};  // the colour table of an 8-bit DIB section
  int colorCount = 0;
  int selections = 0;  // device contexts holding it; such a bitmap cannot be deleted

  bool IsDibSection() const { return bitCount == 8 || bitCount == 24; }
  BYTE* Row(int y) const { return bits.get() + dib::RowOffset(y, height, stride); }
  // 0x00RRGGBB of pixel (x, y) of a 24-bit bitmap, y = 0 the top row. An 8-bit one's pixels are
  // looked up in its colour table.
  std::uint32_t ColorAt(int x, int y) const;
};

struct Font : GdiObject {
  Font() : GdiObject(GdiKind::Font, true) {}
};

struct Brush : GdiObject {
  explicit Brush(COLORREF brushColor) : GdiObject(GdiKind::Brush, true), color(brushColor) {}
  COLORREF color;
};

// The client area of a window: what a window device context draws into. Its owner is told after
// every change, and where, so that it can show the new pixels.
//
// A transfer from an 8-bit DIB keeps its indexes and the colour table as they were, and the
// pixels are made from them only when somebody needs them: the owner when it shows the picture
// (ExpandPending), any drawing or reading through Pixels(). A picture replaced before it is shown
// thus never goes through the colour table, and one that cannot be seen never does. An owner that
// shows pixels in an order of its own takes them with ShowInto, where the transfer goes through
// the colour table once, straight into the owner's order, and keeps waiting.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Width() x Height() pixels 0x00RRGGBB, top row first, with every transfer in them.
  std::uint32_t* Pixels();
  // New pixels in `area`, which lies inside the client area and may be empty.
  virtual void Changed(const RECT& area) = 0;
  // False while the window is minimized or hidden: as on Windows, drawing into it then does
  // nothing.
  virtual bool CanBeSeen() const = 0;

  // `area` (inside the client area) takes the indexes of the 8-bit `source` from
  // (`sourceX`, `sourceY`) on, to be shown through its colour table as it is now.
  void TakeIndexes(const RECT& area, const Bitmap& source, int sourceX, int sourceY);
  // Makes the pixels of the transfer that waits for them.
  void ExpandPending();
  // Writes the Width() x Height() pixels, each as `convert` makes it from 0x00RRGGBB, into
  // `shown`; the transfer that waits goes through its colour table converted and still waits.
  void ShowInto(std::uint32_t* shown, std::uint32_t (*convert)(std::uint32_t));

 protected:
  // The pixels as they are, without what waits in indexes.
  virtual std::uint32_t* Storage() = 0;

 private:
  // The part of the waiting transfer inside the client area (which may have shrunk since).
  RECT PendingInside();
  // Writes the indexes of `area` through `colors` into `out`, a client area's pixels.
  void ExpandIndexes(const RECT& area, const std::array<std::uint32_t, 256>& colors,
                     std::uint32_t* out);

  // The source's rows the transfer spans, as the DIB stores them (bottom-up), and where in them
  // the transfer's top left pixel is.
  std::vector<BYTE> indexes;
  std::ptrdiff_t indexStride = 0;
  std::size_t topLeftIndex = 0;
  std::array<std::uint32_t, 256> pendingColors{};
  RECT pending{};  // empty: nothing waits
};

struct DeviceContext : GdiObject {
  DeviceContext(Bitmap* defaultBitmap, Surface* windowSurface);

  Bitmap* bitmap;    // memory context: the bitmap selected into it
  Surface* surface;  // window context: the client area it draws into
  Font* font;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF backgroundColor = RGB(255, 255, 255);
};

// The objects GetStockObject hands out; null for an index it does not know.
GdiObject* StockObject(int index);
// The 1 x 1 monochrome bitmap that a new memory device context holds.
Bitmap* DefaultBitmap();

// Kinds recovered from handles; null where the handle is null or of another kind.
Bitmap* AsBitmap(HGDIOBJ object);
DeviceContext* AsDeviceContext(HDC dc);
Font* AsFont(HGDIOBJ object);

// Window device contexts are made and released by the user-interface layer.
HDC CreateSurfaceDC(Surface* surface);
void DeleteSurfaceDC(HDC dc);

}  // namespace portable
