#include "export/bmp_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "export/save_temporary.h"
#include "platform/dib_layout.h"

namespace {

constexpr DWORD HEADERS_BYTES = 14 + 40;

void PutWord(std::FILE* file, WORD value) {
  const BYTE bytes[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
  std::fwrite(bytes, 1, sizeof bytes, file);
}

void PutDword(std::FILE* file, DWORD value) {
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                         static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
  std::fwrite(bytes, 1, sizeof bytes, file);
}

void PutLong(std::FILE* file, LONG value) { PutDword(file, static_cast<DWORD>(value)); }

int RowStride(const BITMAPINFOHEADER& header) {
  const long long stride = dib::RowStride(header.biWidth, header.biBitCount);
  return stride > 0 ? static_cast<int>(stride) : 0;
}

}  // namespace

BmpWriter::BmpWriter() { SetResolution(72, 72); }

void BmpWriter::SetResolution(int dpiX, int dpiY) {
  xPelsPerMeter = static_cast<int>(RoundNearest(dpiX * 100.0 * 0.3937007874015748));
  yPelsPerMeter = static_cast<int>(RoundNearest(dpiY * 100.0 * 0.3937007874015748));
}

// Halves go down: 2.5 gives 2, -2.5 gives -3.
double BmpWriter::RoundNearest(double v) {
  const double f = std::floor(v);
  const double c = std::ceil(v);
  return v - f > c - v ? c : f;
}

void BmpWriter::PrepareHeaders(Graph& image) {
  image.GetPalette(palette);
  const auto tableBytes = static_cast<DWORD>(4 * palette.Count());

  infoHeader = {};
  infoHeader.biSize = 40;
  infoHeader.biWidth = image.GetWidth();
  infoHeader.biHeight = image.GetHeight();
  infoHeader.biPlanes = 1;
  infoHeader.biBitCount = image.GetBitCount();
  infoHeader.biCompression = BI_RGB;
  infoHeader.biSizeImage = 0;
  infoHeader.biXPelsPerMeter = xPelsPerMeter;
  infoHeader.biYPelsPerMeter = yPelsPerMeter;
  infoHeader.biClrUsed = static_cast<DWORD>(palette.Count());
  infoHeader.biClrImportant = 0;

  const DWORD pixelBytes = static_cast<DWORD>(RowStride(infoHeader)) *
                           static_cast<DWORD>(std::max<LONG>(infoHeader.biHeight, 0));
  fileHeader = {};
  fileHeader.bfType = 0x4D42;
  // The real size of the file: readers that check it reject anything else.
  fileHeader.bfSize = HEADERS_BYTES + tableBytes + pixelBytes;
  fileHeader.bfReserved1 = 0;
  fileHeader.bfReserved2 = 0;
  fileHeader.bfOffBits = HEADERS_BYTES + tableBytes;
}

int BmpWriter::WriteHeaders() {
  PutWord(file, fileHeader.bfType);
  PutDword(file, fileHeader.bfSize);
  PutWord(file, fileHeader.bfReserved1);
  PutWord(file, fileHeader.bfReserved2);
  PutDword(file, fileHeader.bfOffBits);

  PutDword(file, infoHeader.biSize);
  PutLong(file, infoHeader.biWidth);
  PutLong(file, infoHeader.biHeight);
  PutWord(file, infoHeader.biPlanes);
  PutWord(file, infoHeader.biBitCount);
  PutDword(file, infoHeader.biCompression);
  PutDword(file, infoHeader.biSizeImage);
  PutLong(file, infoHeader.biXPelsPerMeter);
  PutLong(file, infoHeader.biYPelsPerMeter);
  PutDword(file, infoHeader.biClrUsed);
  PutDword(file, infoHeader.biClrImportant);

  for (DWORD i = 0; i < infoHeader.biClrUsed; ++i) {
    RGBQUAD entry{};
    palette.Get(static_cast<int>(i), entry);
    const BYTE bytes[4] = {entry.rgbBlue, entry.rgbGreen, entry.rgbRed, 0};
    std::fwrite(bytes, 1, sizeof bytes, file);
  }
  return 0;
}

void BmpWriter::WriteRows(Graph& image) {
  const int stride = RowStride(infoHeader);
  std::vector<BYTE> row(static_cast<std::size_t>(stride), 0);
  for (int i = 0; i < infoHeader.biHeight; ++i) {
    const int y = dib::StoredRow(i, infoHeader.biHeight);
    for (int x = 0; x < infoHeader.biWidth; ++x) {
      if (infoHeader.biBitCount == 24) {
        RGBQUAD color{};
        image.GetPixel(x, y, color);
        row[3 * x] = color.rgbBlue;
        row[3 * x + 1] = color.rgbGreen;
        row[3 * x + 2] = color.rgbRed;
      } else {
        int index = 0;
        image.GetPixel(x, y, index);
        row[x] = static_cast<BYTE>(index);
      }
    }
    std::fwrite(row.data(), 1, row.size(), file);
  }
}

// The picture is written to a temporary file beside the target, which takes the target's place
// only once every byte is written and the file is closed: a failed save never leaves a truncated
// picture, and the previous one survives. On failure errno says why.
int BmpWriter::Save(const char* path, Graph& image) {
  std::string temporary;
  file = CreateSaveTemporary(path, temporary);
  if (file == nullptr) return OPEN_FAILED;

  bool written = false;
  try {
    PrepareHeaders(image);
    WriteHeaders();
    WriteRows(image);
    written = std::fflush(file) == 0 && std::ferror(file) == 0;
  } catch (...) {
    std::fclose(file);
    file = nullptr;
    std::remove(temporary.c_str());
    throw;
  }
  int reason = errno;
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  if (written && !closed) reason = errno;
  if (written && closed) {
    if (PutSaveTemporaryInPlace(temporary, path)) return 0;
    reason = errno;
  }
  std::remove(temporary.c_str());
  errno = reason;
  return WRITE_FAILED;
}
