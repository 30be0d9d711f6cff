// Bitmaps, memory device contexts, colour tables and stock objects.
#include "gdi.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gdi_objects.h"

using portable::AsBitmap;
using portable::AsDeviceContext;
using portable::Bitmap;
using portable::DeviceContext;
using portable::GdiKind;
using portable::GdiObject;

namespace {

// The largest pixel block we hand out; far beyond any picture the program makes.
constexpr long long kMaxPixelBlockBytes = 1LL << 30;

HGDIOBJ Handle(GdiObject* object) { return object; }

// Stock objects live for the whole process and are never freed.
Bitmap* DefaultBitmap() {
  static Bitmap* const bitmap = new Bitmap(1, 1, 1, true);
  return bitmap;
}

// The bitmap selected into a memory context, if it is a DIB section.
Bitmap* SelectedDib(HDC dc) {
  DeviceContext* context = AsDeviceContext(dc);
  if (context == nullptr || context->bitmap == nullptr || !context->bitmap->IsDibSection()) {
    return nullptr;
  }
  return context->bitmap;
}

// How many entries of a colour-table transfer fit the bitmap's table: none without a table.
UINT ColorTableSpan(const Bitmap* bitmap, UINT start, UINT count, const void* colors) {
  if (bitmap == nullptr || colors == nullptr) return 0;
  const auto size = static_cast<UINT>(bitmap->colorCount);
  return start < size ? std::min(count, size - start) : 0;
}

bool IsSupportedDib(const BITMAPINFOHEADER& header) {
  return header.biSize >= sizeof(BITMAPINFOHEADER) && header.biPlanes == 1 &&
         (header.biBitCount == 8 || header.biBitCount == 24) && header.biCompression == BI_RGB &&
         header.biWidth > 0 && header.biHeight > 0;
}

}  // namespace

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD) {
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr ||
      !IsSupportedDib(info->bmiHeader) || portable::GdiQuotaReached()) {
    return nullptr;
  }
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const long long stride =
      (static_cast<long long>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
  const long long size = stride * header.biHeight;
  if (size > kMaxPixelBlockBytes) return nullptr;

  auto* bitmap = new (std::nothrow) Bitmap(header.biWidth, header.biHeight, header.biBitCount);
  if (bitmap == nullptr) return nullptr;
  bitmap->bits.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(size)]());
  if (!bitmap->bits) {
    delete bitmap;
    return nullptr;
  }
  if (header.biBitCount == 8) {
    // biClrUsed 0 means the full table; the entries follow the header.
    const DWORD used = header.biClrUsed == 0 ? 256 : std::min<DWORD>(header.biClrUsed, 256);
    bitmap->colorCount = static_cast<int>(used);
    std::memcpy(bitmap->colors.data(), info->bmiColors, used * sizeof(RGBQUAD));
  }
  if (bits != nullptr) *bits = bitmap->bits.get();
  return static_cast<HBITMAP>(Handle(bitmap));
}

HDC WINAPI CreateCompatibleDC(HDC) {
  if (portable::GdiQuotaReached()) return nullptr;
  auto* context = new (std::nothrow) DeviceContext(DefaultBitmap(), nullptr);
  return static_cast<HDC>(Handle(context));
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = AsDeviceContext(dc);
  auto* target = static_cast<GdiObject*>(object);
  if (context == nullptr || target == nullptr) return nullptr;

  if (Bitmap* bitmap = AsBitmap(object)) {
    if (context->surface != nullptr) return nullptr;  // window contexts keep their surface
    if (bitmap == context->bitmap) return Handle(bitmap);
    if (!bitmap->stock && bitmap->selections > 0) return nullptr;  // one context at a time
    Bitmap* previous = context->bitmap;
    --previous->selections;
    ++bitmap->selections;
    context->bitmap = bitmap;
    return Handle(previous);
  }
  if (portable::Font* font = portable::AsFont(object)) {
    portable::Font* previous = context->font;
    context->font = font;
    return Handle(previous);
  }
  return nullptr;
}

BOOL WINAPI DeleteDC(HDC dc) {
  DeviceContext* context = AsDeviceContext(dc);
  if (context == nullptr || context->surface != nullptr) return FALSE;
  --context->bitmap->selections;
  delete context;
  return TRUE;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  auto* target = static_cast<GdiObject*>(object);
  if (target == nullptr || target->kind == GdiKind::DeviceContext) return FALSE;
  if (target->stock) return TRUE;
  if (Bitmap* bitmap = AsBitmap(object); bitmap != nullptr && bitmap->selections > 0) {
    return FALSE;  // still selected into a device context
  }
  delete target;
  return TRUE;
}

HGDIOBJ WINAPI GetStockObject(int object) {
  static GdiObject* const whiteBrush = new portable::Brush(RGB(255, 255, 255));
  static GdiObject* const blackBrush = new portable::Brush(RGB(0, 0, 0));
  static GdiObject* const systemFont = new portable::Font();
  switch (object) {
    case WHITE_BRUSH:
      return Handle(whiteBrush);
    case BLACK_BRUSH:
      return Handle(blackBrush);
    case SYSTEM_FONT:
      return Handle(systemFont);
    default:
      return nullptr;
  }
}

// Drawing is done the moment it is asked for, so there is never anything pending.
BOOL WINAPI GdiFlush() { return TRUE; }

UINT WINAPI SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
  Bitmap* bitmap = SelectedDib(dc);
  const UINT moved = ColorTableSpan(bitmap, start, count, colors);
  if (moved > 0) std::copy_n(colors, moved, bitmap->colors.begin() + start);
  return moved;
}

UINT WINAPI GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  Bitmap* bitmap = SelectedDib(dc);
  const UINT moved = ColorTableSpan(bitmap, start, count, colors);
  if (moved > 0) std::copy_n(bitmap->colors.begin() + start, moved, colors);
  return moved;
}
