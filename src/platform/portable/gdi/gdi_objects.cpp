/*
 * Gives graphics objects their life cycle and turns untyped handles back into typed pointers.
 * Constructing or destroying a non-stock object moves one shared count, which GdiQuotaReached
 * compares with the quota; the constructors refuse nothing themselves, so that check has to come
 * before creation. The As functions all go through AsObject, which relies on the kind stored in
 * the object.
 */
#include "platform/portable/gdi/gdi_objects.h"

#include "platform/dib_layout.h"

namespace portable {

namespace {

int liveObjects = 0;  // stock objects are not counted

GdiObject* AsObject(HGDIOBJ object, GdiKind kind) {
  // The kind is read from the object itself, so a handle must be null or point at a live
  // GdiObject.
  auto* base = static_cast<GdiObject*>(object);
  return base != nullptr && base->kind == kind ? base : nullptr;
}

}  // namespace

GdiObject* StockObject(int index) {
  // Stock objects live for the whole process and are never freed.
  static GdiObject* const whiteBrush = new Brush(RGB(255, 255, 255));
  static GdiObject* const blackBrush = new Brush(RGB(0, 0, 0));
  static GdiObject* const systemFont = new Font();
  switch (index) {
    case WHITE_BRUSH:
      return whiteBrush;
    case BLACK_BRUSH:
      return blackBrush;
    case SYSTEM_FONT:
      return systemFont;
    default:
      return nullptr;
  }
}

Bitmap* DefaultBitmap() {
  static Bitmap* const bitmap = new Bitmap(1, 1, 1, true);
  return bitmap;
}

bool GdiQuotaReached() { return liveObjects >= GDI_OBJECT_QUOTA; }

GdiObject::GdiObject(GdiKind objectKind, bool isStock) : kind(objectKind), stock(isStock) {
  if (!stock) ++liveObjects;
}

GdiObject::~GdiObject() {
  if (!stock) --liveObjects;
}

Bitmap::Bitmap(int bitmapWidth, int bitmapHeight, int bitsPerPixel, bool isStock)
    : GdiObject(GdiKind::Bitmap, isStock),
      width(bitmapWidth),
      height(bitmapHeight),
      bitCount(bitsPerPixel),
      stride(static_cast<int>(dib::RowStride(bitmapWidth, bitsPerPixel))) {}

std::uint32_t Bitmap::ColorAt(int x, int y) const {
  // Pixels are stored blue, green, red: x = 2 starts at byte 6, and hex bytes 10, 20, 30 there
  // give 0x302010.
  const BYTE* p = Row(y) + 3 * x;
  return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

DeviceContext::DeviceContext(Bitmap* defaultBitmap, Surface* windowSurface)
    : GdiObject(GdiKind::DeviceContext),
      bitmap(defaultBitmap),
      surface(windowSurface),
      font(AsFont(StockObject(SYSTEM_FONT))) {
  if (bitmap != nullptr) ++bitmap->selections;
}

Bitmap* AsBitmap(HGDIOBJ object) { return static_cast<Bitmap*>(AsObject(object, GdiKind::Bitmap)); }

DeviceContext* AsDeviceContext(HDC dc) {
  return static_cast<DeviceContext*>(AsObject(dc, GdiKind::DeviceContext));
}

Font* AsFont(HGDIOBJ object) { return static_cast<Font*>(AsObject(object, GdiKind::Font)); }

HDC CreateSurfaceDC(Surface* surface) {
  // Converted to GdiObject* first, because AsObject reads the handle back as exactly that type.
  return reinterpret_cast<HDC>(static_cast<GdiObject*>(new DeviceContext(nullptr, surface)));
}

void DeleteSurfaceDC(HDC dc) {
  DeviceContext* context = AsDeviceContext(dc);
  // A memory context has no surface, so it is left alone here.
  if (context != nullptr && context->surface != nullptr) delete context;
}

}  // namespace portable
