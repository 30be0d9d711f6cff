// Our graphics layer from the inside: the DIB sections' row stride, the block transfer into a
// surface of our own, and the object quota. What every implementation of these services does
// is in api/gdi_api_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/portable/gdi/gdi_objects.h"
#include "platform/portable/gdi/test_surface.h"
#include "platform/win32.h"

namespace {

// The header and the 256 colours lie back to back, so a pointer to this can be passed as a
// BITMAPINFO, which itself declares room for just one colour. Entries a test leaves alone are
// zero, which is black.
struct Info8 {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
};

// A positive height makes the bitmap bottom-up, and biClrUsed stays 0, which for 8 bits means a
// full table of 256 colours.
Info8 MakeInfo(int width, int height, int bitCount) {
  Info8 info;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bitCount);
  info.header.biCompression = BI_RGB;
  return info;
}

// Writes *bits even when no bitmap could be made, so a failed call leaves null there; the quota
// test relies on that. The pixels belong to the bitmap and go when the caller deletes it.
HBITMAP MakeDib(Info8& info, BYTE** bits) {
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                    &pixels, nullptr, 0);
  *bits = static_cast<BYTE*>(pixels);
  return bitmap;
}

// An 8-bit DIB, colour 1 0x112233 and colour 2 0x445566, selected into a memory context, and a
// window context over a test surface: what the transfers to a window start from.
struct DibAndWindow {
  DibAndWindow(int dibWidth, int dibHeight, int windowWidth, int windowHeight)
      : surface(windowWidth, windowHeight) {
    Info8 info = MakeInfo(dibWidth, dibHeight, 8);
    info.colors[1] = {0x33, 0x22, 0x11, 0};
    info.colors[2] = {0x66, 0x55, 0x44, 0};
    bitmap = MakeDib(info, &bits);
    memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, bitmap);
    window = portable::CreateSurfaceDC(&surface);
  }
  ~DibAndWindow() {
    portable::DeleteSurfaceDC(window);
    DeleteDC(memory);
    DeleteObject(bitmap);
  }
  DibAndWindow(const DibAndWindow&) = delete;
  DibAndWindow& operator=(const DibAndWindow&) = delete;

  TestSurface surface;
  BYTE* bits = nullptr;
  HBITMAP bitmap = nullptr;
  HDC memory = nullptr;
  HDC window = nullptr;
};

}  // namespace

TEST(CreateDIBSection, MakesZeroedBlocksWithPaddedRows) {
  struct Case {
    int width, height, bitCount, stride;
  };
  // Rows are rounded up to a multiple of 4 bytes: 5 pixels of 1 byte take 8, and 3 pixels of 3
  // bytes are 9 and take 12.
  for (const Case& c :
       {Case{320, 240, 8, 320}, Case{320, 240, 24, 960}, Case{5, 2, 8, 8}, Case{3, 1, 24, 12}}) {
    Info8 info = MakeInfo(c.width, c.height, c.bitCount);
    BYTE* bits = nullptr;
    HBITMAP bitmap = MakeDib(info, &bits);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(portable::AsBitmap(bitmap)->stride, c.stride) << c.width << "x" << c.bitCount;
    // Stride times height takes in the padding as well, so for 5 x 2 all 16 bytes must be zero,
    // not just the 10 that hold pixels.
    std::vector<BYTE> zero(static_cast<std::size_t>(c.stride) * c.height, 0);
    EXPECT_EQ(std::memcmp(bits, zero.data(), zero.size()), 0);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

TEST(BitBlt, MapsIndexesThroughTheCurrentTableAndClips) {
  DibAndWindow transfer(3, 2, 2, 2);
  auto& [surface, bits, bitmap, memory, window] = transfer;
  // Bottom-up: the first stored row is the picture's bottom row.
  bits[0] = 2;      // (0, 1)
  bits[4 + 2] = 1;  // (2, 0)
  ASSERT_TRUE(BitBlt(window, 0, 0, 3, 2, memory, 1, 0, SRCCOPY));
  EXPECT_EQ(surface.At(0, 0), 0x000000u);  // source (1, 0)
  EXPECT_EQ(surface.At(1, 0), 0x112233u);  // source (2, 0)
  EXPECT_EQ(surface.At(0, 1), 0x000000u);  // source (1, 1)
  EXPECT_EQ(surface.changes, 1);
  EXPECT_EQ(surface.ChangedEdges(), (std::array<LONG, 4>{0, 0, 2, 2})) << "cut to the source";

  RGBQUAD red{0, 0, 0xFF, 0};
  SetDIBColorTable(memory, 1, 1, &red);
  ASSERT_TRUE(BitBlt(window, 1, 1, 5, 5, memory, 0, 0, SRCCOPY));
  EXPECT_EQ(surface.At(1, 1), 0x000000u);  // source (0, 0)
  EXPECT_EQ(surface.ChangedEdges(), (std::array<LONG, 4>{1, 1, 2, 2})) << "cut to the window";
  EXPECT_EQ(surface.At(1, 0), 0x112233u) << "outside the copied block nothing changes";
  ASSERT_TRUE(BitBlt(window, 0, 0, 3, 1, memory, 0, 0, SRCCOPY));
  EXPECT_EQ(surface.At(0, 0), 0x000000u);
  ASSERT_TRUE(BitBlt(window, -2, 0, 3, 1, memory, 0, 0, SRCCOPY));
  EXPECT_EQ(surface.At(0, 0), 0xFF0000u) << "source (2, 0) through the changed table";
  EXPECT_EQ(surface.ChangedEdges(), (std::array<LONG, 4>{0, 0, 1, 1})) << "left of the window";
  EXPECT_FALSE(BitBlt(window, 0, 0, 1, 1, memory, 0, 0, 0));
}

TEST(BitBlt, ShowsTheDibAsItWasAtTheTransferAndExpandsItOnlyWhenShown) {
  DibAndWindow transfer(4, 1, 4, 1);
  auto& [surface, bits, bitmap, memory, window] = transfer;
  const RGBQUAD red{0, 0, 0xFF, 0};

  bits[0] = 1;
  ASSERT_TRUE(BitBlt(window, 0, 0, 2, 1, memory, 0, 0, SRCCOPY));
  EXPECT_EQ(surface.Stored(0, 0), TestSurface::FILL) << "nothing is expanded before it is needed";
  // A later change of the bits and the table is not in the picture of that transfer.
  bits[0] = 2;
  SetDIBColorTable(memory, 1, 1, &red);
  // A transfer elsewhere, through the new table, does not take the waiting one's colours.
  bits[2] = 1;
  ASSERT_TRUE(BitBlt(window, 2, 0, 2, 1, memory, 2, 0, SRCCOPY));
  surface.ExpandPending();
  EXPECT_EQ(surface.Stored(0, 0), 0x112233u) << "index 1 through the table of its transfer";
  EXPECT_EQ(surface.Stored(2, 0), 0xFF0000u) << "index 1 through the new table";

  // Drawing straight into the pixels comes after the transfer before it, and stays.
  ASSERT_TRUE(BitBlt(window, 0, 0, 4, 1, memory, 0, 0, SRCCOPY));
  surface.Pixels()[3] = 0x0000FFu;
  ASSERT_TRUE(BitBlt(window, 0, 0, 1, 1, memory, 0, 0, SRCCOPY));
  EXPECT_EQ(surface.At(0, 0), 0x445566u);
  EXPECT_EQ(surface.At(2, 0), 0xFF0000u);
  EXPECT_EQ(surface.At(3, 0), 0x0000FFu);
}

// An owner's order of its own for ShowInto: the red and blue bytes swapped, the top byte set.
std::uint32_t Swapped(std::uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

TEST(Surface, ShowsTheWaitingTransferInTheOwnersOrderAndKeepsItWaiting) {
  DibAndWindow transfer(3, 1, 3, 2);
  auto& [surface, bits, bitmap, memory, window] = transfer;
  std::vector<std::uint32_t> shown(6);

  // Part of the window: the rest is shown as it is stored.
  bits[0] = 1;
  bits[1] = 2;
  ASSERT_TRUE(BitBlt(window, 1, 1, 2, 1, memory, 0, 0, SRCCOPY));
  surface.ShowInto(shown.data(), Swapped);
  EXPECT_EQ(shown,
            (std::vector<std::uint32_t>{Swapped(TestSurface::FILL), Swapped(TestSurface::FILL),
                                        Swapped(TestSurface::FILL), Swapped(TestSurface::FILL),
                                        0xFF332211u, 0xFF665544u}));
  EXPECT_EQ(surface.Stored(1, 1), TestSurface::FILL) << "the transfer still waits";
  EXPECT_EQ(surface.At(2, 1), 0x445566u) << "and is made as it was when it is needed";

  // The whole window, one row of it through a table changed since.
  const RGBQUAD red{0, 0, 0xFF, 0};
  SetDIBColorTable(memory, 2, 1, &red);
  ASSERT_TRUE(BitBlt(window, 0, 0, 3, 1, memory, 0, 0, SRCCOPY));
  ASSERT_TRUE(BitBlt(window, 0, 1, 3, 1, memory, 0, 0, SRCCOPY));
  surface.ShowInto(shown.data(), Swapped);
  const std::vector<std::uint32_t> row{0xFF332211u, 0xFF0000FFu, Swapped(0)};
  EXPECT_EQ(std::vector<std::uint32_t>(shown.begin(), shown.begin() + 3), row) << "expanded";
  EXPECT_EQ(std::vector<std::uint32_t>(shown.begin() + 3, shown.end()), row) << "waiting";
}

TEST(BitBlt, DrawsNothingIntoAWindowThatCannotBeSeen) {
  Info8 info = MakeInfo(2, 2, 8);
  // The new bitmap's pixels are all index 0, so colouring that entry alone paints the whole
  // picture.
  info.colors[0] = {0x33, 0x22, 0x11, 0};
  BYTE* bits = nullptr;
  HBITMAP bitmap = MakeDib(info, &bits);
  HDC memory = CreateCompatibleDC(nullptr);
  SelectObject(memory, bitmap);
  TestSurface surface(2, 2);
  surface.seen = false;  // minimized or hidden
  HDC window = portable::CreateSurfaceDC(&surface);

  EXPECT_TRUE(BitBlt(window, 0, 0, 2, 2, memory, 0, 0, SRCCOPY));
  EXPECT_TRUE(TextOutA(window, 0, 0, "x", 1));
  EXPECT_EQ(surface.At(0, 0), TestSurface::FILL);
  EXPECT_EQ(surface.changes, 0);
  // The same context draws again at once, so visibility has to be asked at each call and not
  // remembered from when the context was made.
  surface.seen = true;
  EXPECT_TRUE(BitBlt(window, 0, 0, 2, 2, memory, 0, 0, SRCCOPY));
  EXPECT_EQ(surface.At(0, 0), 0x112233u);

  portable::DeleteSurfaceDC(window);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

TEST(GdiQuota, StopsMakingObjectsUntilSomeAreDeleted) {
  Info8 info = MakeInfo(1, 1, 8);
  std::vector<HBITMAP> held;
  BYTE* bits = nullptr;
  // Ends at the first null handle; the 20000 limit stops the loop if no quota ever takes hold.
  for (HBITMAP b; (b = MakeDib(info, &bits)) != nullptr && held.size() <= 20000;) held.push_back(b);
  EXPECT_LE(held.size(), static_cast<std::size_t>(portable::GDI_OBJECT_QUOTA));
  EXPECT_GT(held.size(), 9000u);
  EXPECT_EQ(bits, nullptr);
  // Contexts count against the same quota as bitmaps, so one deleted bitmap makes room for one
  // context.
  EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
  DeleteObject(held.back());
  held.pop_back();
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_NE(dc, nullptr);
  DeleteDC(dc);
  for (HBITMAP b : held) DeleteObject(b);
}
