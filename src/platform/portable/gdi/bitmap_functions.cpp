// DIB sections and their colour tables.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/dib_layout.h"
#include "platform/portable/gdi/gdi.h"
#include "platform/portable/gdi/gdi_objects.h"

using portable::AsDeviceContext;
using portable::Bitmap;
using portable::DeviceContext;

namespace {

// The largest pixel block we hand out; far beyond any picture the program makes.
constexpr long long MAX_PIXEL_BLOCK_BYTES = 1LL << 30;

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
  const long long size = dib::RowStride(header.biWidth, header.biBitCount) * header.biHeight;
  if (size > MAX_PIXEL_BLOCK_BYTES) return nullptr;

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
  return static_cast<HBITMAP>(static_cast<HGDIOBJ>(bitmap));
}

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
