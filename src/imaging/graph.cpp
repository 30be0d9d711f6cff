/*
 * Keeps pixels in a DIB section that is reached in two ways: directly through the bits pointer,
 * and through a memory device context that has the bitmap selected. Initialize builds the section
 * and must run before pixels are used. The pixel methods bring coordinates into range, then find
 * the byte through PixelAddress. The palette exists twice, as a cached Palette and as the
 * section's colour table, and GetPalette and SetPalette bring the two together. Failures are
 * thrown as string literals.
 */
#include "imaging/graph.h"

#include <cstdlib>
#include <cstring>

#include "platform/dib_layout.h"

namespace {

constexpr std::size_t HEADER_BYTES = sizeof(BITMAPINFOHEADER);
constexpr std::size_t COLOR_TABLE_BYTES = 256 * sizeof(RGBQUAD);

// x mod size in 0 ... size - 1, for either sign of x.
int WrapCoordinate(int x, int size) {
  if (x >= 0) return x % size;
  // For size 10, -3 gives rest 3 and so 7, while -10 gives rest 0 and must return 0, as 10 would
  // be out of range. The size must be above zero.
  const int rest = (-x) % size;
  return rest == 0 ? 0 : size - rest;
}

}  // namespace

Graph::Graph() = default;

// The context goes first, since GDI does not delete a bitmap that is still selected into one. The
// qualified name calls this class's own version, as virtual dispatch in a destructor would anyway.
Graph::~Graph() {
  Graph::ReleaseMemoryDC();
  if (bitmap != nullptr) DeleteObject(bitmap);
  bitmap = nullptr;
}

void Graph::Copy(Graph& source) {
  if (source.width <= 0 || source.height <= 0) {
    throw "void Graph::Copy(Graph &source), cannot copy zero sized images.";
  }
  if (width != source.width || height != source.height) {
    throw "void Graph::Copy(...), source and *this sizes must match.";
  }
  // The block move is sized by the source's format; a target of another format is too small or
  // laid out differently, so it is refused rather than overrun.
  if (bitCount != source.bitCount)
    throw "void Graph::Copy(...), source and *this formats must match.";
  const int bytesPerPixel = source.paletted ? 1 : 3;
  const auto stride =
      static_cast<std::size_t>(dib::RowStride(source.width, source.paletted ? 8 : 24));
  // The last row counts without its padding. At 24 bits, width 5 and height 2, a row has 15 pixel
  // bytes in a stride of 16, so n is 16 + 15 = 31.
  const std::size_t n = static_cast<std::size_t>(height - 1) * stride +
                        static_cast<std::size_t>(width) * bytesPerPixel;
  if (bits != nullptr && source.bits != nullptr) std::memmove(bits, source.bits, n);
  wrap = source.wrap;
  // This passes on the source's cached palette, not its colour table; changes drawn into the table
  // through the source's context count only once GetPalette has read them back.
  SetPalette(source.palette);
}

// Can be called again to change size or format: the old bitmap is replaced and an existing memory
// context stays in use with the new one selected.
void Graph::Initialize(int new_bit_count, int new_width, int new_height) {
  width = new_width;
  height = new_height;
  bitCount = static_cast<WORD>(new_bit_count);
  std::size_t infoBytes = 0;
  if (new_bit_count == 8) {
    paletted = 1;
    infoBytes = HEADER_BYTES + COLOR_TABLE_BYTES;
  } else if (new_bit_count == 24) {
    paletted = 0;
    infoBytes = HEADER_BYTES;
  } else {
    throw "Invalid new_bit_count value in Graph constructor.\n";
  }
  auto* pbmi = static_cast<BITMAPINFO*>(
      std::calloc(1, infoBytes < sizeof(BITMAPINFO) ? sizeof(BITMAPINFO) : infoBytes));
  // Resizing also zeroes the cached entries, so a palette set earlier is gone.
  if (new_bit_count == 8) palette.SetSize(256);
  if (pbmi == nullptr) throw "Graph::Initialize() could not allocate the pbmi.\n";

  // calloc leaves every colour-table entry black, matching the zeroed cached palette.
  BITMAPINFOHEADER& header = pbmi->bmiHeader;
  header.biSize = HEADER_BYTES;
  header.biWidth = width;
  // A positive height makes the section bottom-up: the first row in memory is the lowest one of
  // the image.
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bitCount;
  header.biCompression = BI_RGB;

  HBITMAP previous = bitmap;
  void* newBits = nullptr;
  bitmap = CreateDIBSection(memoryDC, pbmi, DIB_RGB_COLORS, &newBits, nullptr, 0);
  bits = static_cast<BYTE*>(newBits);
  GdiFlush();
  // When the context held the earlier bitmap, the swap returns it, no longer selected and ready to
  // delete. Without a context nothing is swapped and the result is null.
  HGDIOBJ displaced = SelectObject(memoryDC, bitmap);
  DeleteObject(displaced);
  // The earlier bitmap is still held where no new one took its place: without a memory context,
  // or when the new one could not be made. Left there it would be lost.
  if (previous != nullptr && displaced != previous) {
    // Putting the context's original object back deselects the earlier bitmap, which could not be
    // deleted otherwise.
    if (memoryDC != nullptr) SelectObject(memoryDC, oldObject);
    DeleteObject(previous);
  }
  std::free(pbmi);
}

void Graph::Resize() { throw "Graph::Resize() is not implemented.\n"; }

void Graph::GetPixel(int x, int y, int& index) {
  if (bitCount == 24) throw "Cannot use paletted GetPixel with 24-bit image.\n";
  if (bits == nullptr) throw "bits pointer is NULL in Graph::GetPixel(...int).\n";
  NormalizeCoordinates(x, y);
  index = *PixelAddress(x, y);
}

// A paletted image answers from the cached palette, without asking the device context. At 24 bits
// the bytes lie in the order blue, green, red, and rgbReserved keeps the caller's value.
void Graph::GetPixel(int x, int y, RGBQUAD& color) {
  if (paletted) {
    int index = 0;
    GetPixel(x, y, index);
    palette.Get(index, color);
    return;
  }
  if (bits == nullptr) throw "bits pointer is NULL in Graph::GetPixel(...RGBQUAD).\n";
  NormalizeCoordinates(x, y);
  const BYTE* pixel = PixelAddress(x, y);
  color.rgbBlue = pixel[0];
  color.rgbGreen = pixel[1];
  color.rgbRed = pixel[2];
}

// Only the low byte is kept, so 300 is stored as 44 and -1 as 255.
void Graph::SetPixel(int x, int y, int index) {
  if (!paletted) throw "Cannot use palette SetPixel with non-palette image.\n";
  if (bits == nullptr) throw "bits pointer is NULL in Graph::SetPixel(...)";
  NormalizeCoordinates(x, y);
  *PixelAddress(x, y) = static_cast<BYTE>(index & 0xFF);
}

// On a paletted image the colour is replaced by its nearest palette entry, at the cost of a search
// through the whole palette for each pixel.
void Graph::SetPixel(int x, int y, RGBQUAD color) {
  if (paletted) {
    SetPixel(x, y, palette.FindNearest(color));
    return;
  }
  if (bits == nullptr) throw "bits pointer is NULL in Graph::SetPixel(...)";
  NormalizeCoordinates(x, y);
  BYTE* pixel = PixelAddress(x, y);
  pixel[0] = color.rgbBlue;
  pixel[1] = color.rgbGreen;
  pixel[2] = color.rgbRed;
}

HBITMAP Graph::GetBitmap() { return bitmap; }

int Graph::IsPaletted() { return paletted; }

// Drawing through the context may have changed the colour table, so the cache is refreshed from it
// first. For a paletted image this creates the context if there is none.
void Graph::GetPalette(Palette& out) {
  if (paletted) palette.ReadFromDC(GetMemoryDC());
  out = palette;
}

// The colour table is reached through a context with the bitmap selected, hence GetMemoryDC here.
void Graph::SetPalette(const Palette& new_palette) {
  palette = new_palette;
  if (paletted) palette.WriteToDC(GetMemoryDC());
}

int Graph::GetWidth() { return width; }

int Graph::GetHeight() { return height; }

WORD Graph::GetBitCount() { return bitCount; }

void Graph::SetWrap(int flag) { wrap = flag != 0 ? 1 : 0; }

int Graph::GetWrap() { return wrap; }

HDC Graph::GetMemoryDC() {
  if (memoryDC == nullptr) {
    memoryDC = CreateCompatibleDC(nullptr);
    // The object the new context came with is kept, because ReleaseMemoryDC must select it again
    // before deleting the context.
    oldObject = SelectObject(memoryDC, bitmap);
  }
  return memoryDC;
}

void Graph::ReleaseMemoryDC() {
  if (memoryDC != nullptr) {
    SelectObject(memoryDC, oldObject);
    DeleteDC(memoryDC);
  }
  // With both handles cleared a second release does nothing, and the next GetMemoryDC makes a new
  // context.
  oldObject = nullptr;
  memoryDC = nullptr;
}

// Out-of-range coordinates wrap round or stick to the edge: at width 10, x = -1 becomes 9 with
// wrap set and 0 without, and x = 12 becomes 2 or 9.
void Graph::NormalizeCoordinates(int& x, int& y) {
  if (wrap) {
    x = WrapCoordinate(x, width);
    y = WrapCoordinate(y, height);
    return;
  }
  if (x >= width) x = width - 1;
  if (y >= height) y = height - 1;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
}

int Graph::Stride() const { return static_cast<int>(dib::RowStride(width, bitCount)); }

// Does no checks: callers first make sure that bits is set and the coordinates are normalised.
BYTE* Graph::PixelAddress(int x, int y) {
  const int bytesPerPixel = bitCount == 24 ? 3 : 1;
  return bits + dib::RowOffset(y, height, Stride()) + static_cast<std::size_t>(x) * bytesPerPixel;
}
