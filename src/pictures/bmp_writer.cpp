/*
 * Encodes an image as a BMP byte stream. Encode points the writer at a sink, PrepareHeaders fixes
 * the sizes and offsets from the image, then WriteHeaders and WriteRows send the bytes in file
 * order, both relying on what was prepared. The results of single writes are dropped on the way,
 * and one empty write at the end asks the sink whether any failed. Save runs this into an atomic
 * file, while EncodeBmp first wraps an indexed picture as an 8-bit image.
 */
#include "pictures/bmp_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pictures/atomic_file.h"
#include "platform/dib_layout.h"

namespace {

constexpr DWORD HEADERS_BYTES = 14 + 40;

// Low byte first, as BMP stores its numbers, whatever the byte order of the machine.
void PutWord(PictureSink* file, WORD value) {
  const BYTE bytes[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
  file->Write(bytes, sizeof bytes);
}

void PutDword(PictureSink* file, DWORD value) {
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                         static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
  file->Write(bytes, sizeof bytes);
}

void PutLong(PictureSink* file, LONG value) { PutDword(file, static_cast<DWORD>(value)); }

// A stride that is not positive becomes 0, so it can size the row buffer and the file without
// wrapping around.
int RowStride(const BITMAPINFOHEADER& header) {
  const long long stride = dib::RowStride(header.biWidth, header.biBitCount);
  return stride > 0 ? static_cast<int>(stride) : 0;
}

}  // namespace

BmpWriter::BmpWriter() { SetResolution(72, 72); }

// BMP wants pixels per metre, and a metre has 39.37 inches: 72 dpi gives 2834.65, stored as 2835.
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
  // Zero is allowed here for uncompressed pixels; the real byte count goes into bfSize only.
  infoHeader.biSizeImage = 0;
  infoHeader.biXPelsPerMeter = xPelsPerMeter;
  infoHeader.biYPelsPerMeter = yPelsPerMeter;
  infoHeader.biClrUsed = static_cast<DWORD>(palette.Count());
  infoHeader.biClrImportant = 0;

  // A negative height counts as no rows, matching the loop in WriteRows, which then writes none.
  const DWORD pixelBytes = static_cast<DWORD>(RowStride(infoHeader)) *
                           static_cast<DWORD>(std::max<LONG>(infoHeader.biHeight, 0));
  fileHeader = {};
  // Written low byte first, this is the text "BM" that opens a BMP file.
  fileHeader.bfType = 0x4D42;
  // The real size of the file: readers that check it reject anything else.
  fileHeader.bfSize = HEADERS_BYTES + tableBytes + pixelBytes;
  fileHeader.bfReserved1 = 0;
  fileHeader.bfReserved2 = 0;
  // The pixels follow the colour table directly: with 256 colours they start at 54 + 1024 = 1078.
  fileHeader.bfOffBits = HEADERS_BYTES + tableBytes;
}

// Sends the fields one by one in file order, so padding inside the structs never reaches the file.
// Needs PrepareHeaders to have run and `file` to be set.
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
    // A table entry is blue, green, red and a reserved zero, not red first.
    const BYTE bytes[4] = {entry.rgbBlue, entry.rgbGreen, entry.rgbRed, 0};
    file->Write(bytes, sizeof bytes);
  }
  return 0;
}

void BmpWriter::WriteRows(Graph& image) {
  const int stride = RowStride(infoHeader);
  // Zeroed once and reused: only pixel bytes are overwritten, so the padding at the end of a row
  // stays zero.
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
    file->Write(row.data(), row.size());
  }
}

bool BmpWriter::Encode(Graph& image, PictureSink& sink) {
  file = &sink;
  struct Detach {
    PictureSink*& file;
    ~Detach() { file = nullptr; }
  } detach{file};  // also when the image throws
  PrepareHeaders(image);
  WriteHeaders();
  WriteRows(image);
  // Writes nothing, but a sink that remembers its first failure, as AtomicFile does, reports it
  // here.
  return sink.Write(nullptr, 0);
}

// A failed save never leaves a truncated picture, and the previous one survives: the file takes
// the target's place only once every byte of it is on the disk.
int BmpWriter::Save(const char* path, Graph& image) {
  AtomicFile out;
  if (!out.Create(path)) return OPEN_FAILED;
  Encode(image, out);  // a write that failed makes the commit fail
  return out.Commit() ? 0 : WRITE_FAILED;
}

namespace {

// The picture as an 8-bit image, read through the operations the writer reads every image by.
class PictureImage : public Graph {
 public:
  // Only the reference is kept, so the picture must outlive this object.
  explicit PictureImage(const IndexedPicture& picture) : picture(picture) {}

  void GetPixel(int x, int y, int& index) override { index = picture.Row(y)[x]; }
  void GetPalette(Palette& out) override {
    out.SetSize(static_cast<int>(picture.colors.size()));
    for (int i = 0; i < out.Count(); ++i) out.Set(i, picture.colors[i]);
  }
  int GetWidth() override { return picture.width; }
  int GetHeight() override { return picture.height; }
  // Keeps WriteRows on its index branch, so the picture is asked for indices and never for a
  // pixel's colour.
  WORD GetBitCount() override { return 8; }

 private:
  const IndexedPicture& picture;
};

}  // namespace

bool EncodeBmp(const IndexedPicture& picture, PictureSink& sink) {
  PictureImage image(picture);
  // A fresh writer each time, so the resolution is the constructor's 72 dpi.
  return BmpWriter().Encode(image, sink);
}
