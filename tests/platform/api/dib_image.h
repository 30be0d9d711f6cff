// A DIB section selected into a memory context, its pixel block filled with a byte no test
// draws, for the tests that look at the pixels GDI writes.
#pragma once

#include <cstring>
#include <vector>

#include "platform/win32.h"

constexpr BYTE UNTOUCHED = 0xC3;

inline RGBQUAD Quad(BYTE red, BYTE green, BYTE blue) { return {blue, green, red, 0}; }

// The header of an uncompressed DIB.
inline BITMAPINFOHEADER DibHeader(int width, int height, int bitCount) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bitCount);
  header.biCompression = BI_RGB;
  return header;
}

class DibImage {
 public:
  DibImage(int width, int height, int bitCount, const std::vector<RGBQUAD>& colors = {})
      : width(width),
        height(height),
        bitCount(bitCount),
        stride((width * bitCount / 8 + 3) / 4 * 4) {
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    BITMAPINFOHEADER header = DibHeader(width, height, bitCount);
    header.biClrUsed = static_cast<DWORD>(colors.size());
    std::memcpy(info.data(), &header, sizeof header);
    if (!colors.empty()) {
      std::memcpy(info.data() + sizeof header, colors.data(), colors.size() * sizeof(RGBQUAD));
    }
    void* block = nullptr;
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()),
                              DIB_RGB_COLORS, &block, nullptr, 0);
    bits = static_cast<BYTE*>(block);
    dc = CreateCompatibleDC(nullptr);
    previous = SelectObject(dc, bitmap);
    if (bits != nullptr) std::memset(bits, UNTOUCHED, static_cast<std::size_t>(stride) * height);
  }
  ~DibImage() {
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  DibImage(const DibImage&) = delete;
  DibImage& operator=(const DibImage&) = delete;

  bool Ready() const { return bitmap != nullptr && bits != nullptr && previous != nullptr; }
  HDC Dc() const { return dc; }
  HBITMAP Bitmap() const { return bitmap; }
  int Width() const { return width; }
  int Height() const { return height; }
  int BytesPerPixel() const { return bitCount / 8; }
  int Stride() const { return stride; }
  // Rows are stored bottom-up: y = 0, the top row, is the last in the block.
  const BYTE* Row(int y) const { return bits + static_cast<std::size_t>(height - 1 - y) * stride; }
  BYTE* Row(int y) { return bits + static_cast<std::size_t>(height - 1 - y) * stride; }

 private:
  int width;
  int height;
  int bitCount;
  int stride;
  HBITMAP bitmap = nullptr;
  BYTE* bits = nullptr;
  HDC dc = nullptr;
  HGDIOBJ previous = nullptr;
};
