// The graphics services as the image classes rely on them: the Win32 structures, DIB sections
// and their pixel layout, memory contexts and what may be selected and deleted, colour tables,
// stock objects, BitBlt into a window and TextOutA into an 8-bit image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/api/declared_differences.h"
#include "platform/api/dib_image.h"
#include "platform/api/recording_window.h"
#include "platform/api/services_host.h"
#include "platform/win32.h"

namespace {

// The system font's line height, in pixels.
constexpr int SYSTEM_FONT_HEIGHT = 16;

// A DIB section with a black table; an 8-bit one reads all 256 entries of it.
HBITMAP CreateDib(const BITMAPINFOHEADER& header, void** bits) {
  // The header followed directly by the table is the layout a BITMAPINFO has in memory, though
  // that type declares just one entry. All 256 are needed because DibHeader leaves biClrUsed at 0,
  // which for an 8-bit DIB means a full table; with fewer, the call would read past the end of the
  // struct.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{header, {}};
  // DIB_RGB_COLORS takes the entries as literal colours, not as palette indexes, so no device
  // context is needed.
  return CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, bits,
                          nullptr, 0);
}

// A window of the client size the program uses, shown, with its white background painted.
class WindowTarget {
 public:
  // `windows` is declared before `window` and so is built first, which registers the class before
  // Create uses it. UpdateWindow paints at once instead of waiting for a message loop, which the
  // tests using this class don't run; BACKGROUND can be looked for as soon as the constructor is
  // done.
  WindowTarget() : window(windows.Create()) {
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    dc = GetDC(window);
  }
  // The body runs before the members are destroyed, so the context is released while its window
  // still exists; `windows` then destroys the window.
  ~WindowTarget() { ReleaseDC(window, dc); }
  WindowTarget(const WindowTarget&) = delete;
  WindowTarget& operator=(const WindowTarget&) = delete;

  HDC Dc() const { return dc; }
  COLORREF At(int x, int y) const { return host::ClientPixel(window, x, y); }

  // The client area expected inside the default 327 x 266 frame of Create, which leaves 8 pixels
  // across and 27 down for borders and caption. The clipping test counts on the last pixel being
  // at (318, 238).
  static constexpr int WIDTH = 319;
  static constexpr int HEIGHT = 239;
  static constexpr COLORREF BACKGROUND = RGB(255, 255, 255);

 private:
  RecordingWindows windows;
  HWND window;
  HDC dc = nullptr;
};

}  // namespace

// These layouts are shared with bitmap files and with GDI, so padding would shift the fields.
// BITMAPFILEHEADER is the delicate one: its 2-byte type is followed by a 4-byte size, and natural
// alignment would make it 16 bytes, not 14. The colour checks pin two opposite orders: RGBQUAD has
// red at offset 2, while a COLORREF has red in its lowest byte, so RGB(1, 2, 3) is 0x030201.
TEST(Win32Types, HaveTheWindowsLayouts) {
  EXPECT_EQ(sizeof(RGBQUAD), 4u);
  EXPECT_EQ(sizeof(BITMAPINFOHEADER), 40u);
  EXPECT_EQ(sizeof(BITMAPINFO), 44u);
  EXPECT_EQ(sizeof(BITMAPFILEHEADER), 14u);
  EXPECT_EQ(offsetof(RGBQUAD, rgbRed), 2u);
  EXPECT_EQ(offsetof(BITMAPINFOHEADER, biBitCount), 14u);
  EXPECT_EQ(offsetof(BITMAPINFOHEADER, biClrUsed), 32u);
  EXPECT_EQ(offsetof(BITMAPFILEHEADER, bfOffBits), 10u);
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

TEST(CreateDIBSection, GivesAZeroedBlock) {
  for (const int bitCount : {8, 24}) {
    void* bits = nullptr;
    HBITMAP bitmap = CreateDib(DibHeader(5, 3, bitCount), &bits);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    // Five pixels take 5 bytes at 8 bits and 15 at 24, padded to 8 and 16 a row. The comparison
    // therefore covers the padding bytes of the three rows too.
    const std::vector<BYTE> zeros(bitCount == 8 ? 8 * 3 : 16 * 3, 0);
    EXPECT_EQ(std::memcmp(bits, zeros.data(), zeros.size()), 0) << bitCount;
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

// The block's layout seen through BitBlt: every pixel written at the address the DIB layout
// gives (rows of whole 4-byte words, stored bottom-up) shows at its place in the window.
TEST(CreateDIBSection, LaysOutRowsPaddedToWordsBottomUp) {
  // The strides are worked out by hand to check the formula in DibImage: 5 bytes become 8, 4 stay
  // 4, 9 become 12 and 6 become 8. The second case is the one without padding.
  struct Case {
    int width, height, bitCount, stride;
  };
  WindowTarget target;
  int left = 0;  // each case in its own part of the window
  for (const Case& c :
       {Case{5, 3, 8, 8}, Case{4, 2, 8, 4}, Case{3, 2, 24, 12}, Case{2, 3, 24, 8}}) {
    // The widest case has 5 pixels, so steps of 10 leave a gap of background after each image,
    // which the checks at the end of the loop look at.
    left += 10;
    std::vector<RGBQUAD> colors(256);
    // Red rises and blue falls with the index, so each index has a colour of its own and a pixel
    // taken from a wrong place shows up as a wrong colour.
    for (int i = 0; i < 256; ++i)
      colors[i] = Quad(static_cast<BYTE>(i), 7, static_cast<BYTE>(255 - i));
    DibImage image(c.width, c.height, c.bitCount,
                   c.bitCount == 8 ? colors : std::vector<RGBQUAD>{});
    ASSERT_TRUE(image.Ready());
    EXPECT_EQ(image.Stride(), c.stride);
    // Filled in the order the loops run, top row first, so the pixel at (x, y) is entry y * width
    // + x.
    std::vector<COLORREF> expected;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // The multiplication comes before the division: at 24 bits, x = 2 gives 48 / 8 = 6 bytes
        // into the row.
        BYTE* pixel = image.Row(y) + x * c.bitCount / 8;
        if (c.bitCount == 8) {
          *pixel = static_cast<BYTE>(16 * y + x + 1);
          // The stored index put through the table above: at (4, 2) of the first case it is 32 + 4
          // + 1 = 37, shown as RGB(37, 7, 218). The + 1 keeps index 0 out of use.
          expected.push_back(RGB(16 * y + x + 1, 7, 255 - (16 * y + x + 1)));
        } else {
          pixel[0] = static_cast<BYTE>(10 * x);  // blue, green, red
          pixel[1] = static_cast<BYTE>(20 * y);
          pixel[2] = 0x80;
          // RGB takes red first, the reverse of the byte order in the block.
          expected.push_back(RGB(0x80, 20 * y, 10 * x));
        }
      }
    }
    ASSERT_TRUE(BitBlt(target.Dc(), left, 0, c.width, c.height, image.Dc(), 0, 0, SRCCOPY));
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        EXPECT_EQ(target.At(left + x, y), expected[static_cast<std::size_t>(y) * c.width + x])
            << c.width << "x" << c.height << "x" << c.bitCount << " at (" << x << ", " << y << ")";
      }
    }
    // One pixel right of the image and one below it must still be background, so the copy didn't
    // spill over.
    EXPECT_EQ(target.At(left + c.width, 0), WindowTarget::BACKGROUND);
    EXPECT_EQ(target.At(left, c.height), WindowTarget::BACKGROUND);
  }
}

TEST(CreateDIBSection, RefusesWhatItCannotHoldAndSetsNoBits) {
  // `refused` is fixed for the cases where both sides agree and is taken from a declared
  // difference where they don't.
  struct Case {
    const char* what;
    BITMAPINFOHEADER header;
    bool refused;
  };
  BITMAPINFOHEADER compressed = DibHeader(8, 8, 8);
  compressed.biCompression = 1;  // BI_RLE8
  // The block beyond the address space would need 300,000 bytes a row for 100,000 rows,
  // 30,000,000,000 in all, which doesn't fit in 32 bits; a size computed in 32-bit arithmetic
  // would wrap to a smaller number and might be accepted.
  const Case cases[] = {
      {"no width", DibHeader(0, 8, 8), true},
      {"no height", DibHeader(8, 0, 8), true},
      {"negative width", DibHeader(-8, 8, 8), true},
      {"run-length compressed", compressed, true},
      {"a block beyond the address space", DibHeader(100000, 100000, 24), true},
      {"16 bits", DibHeader(8, 8, 16), OTHER_BIT_COUNTS_REFUSED.Here()},
      {"top-down rows", DibHeader(8, -8, 8), TOP_DOWN_DIBS_REFUSED.Here()},
  };
  for (const Case& c : cases) {
    // A non-null start value shows that a refusal really sets the pointer to null; starting from
    // null, a call that left it alone would pass as well.
    void* bits = reinterpret_cast<void*>(1);
    HBITMAP bitmap = CreateDib(c.header, &bits);
    EXPECT_EQ(bitmap == nullptr, c.refused) << c.what;
    EXPECT_EQ(bits == nullptr, c.refused) << c.what;
    // A case accepted on this side leaves a bitmap that has to be freed.
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
}

TEST(MemoryDC, SelectsBitmapsIntoOneContextAtATime) {
  void* bits = nullptr;
  HBITMAP bitmap = CreateDib(DibHeader(4, 4, 8), &bits);
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);

  // The default bitmap returned here has to be kept: selecting it again is how the context lets go
  // of `bitmap` before the deletions below.
  HGDIOBJ original = SelectObject(dc, bitmap);
  ASSERT_NE(original, nullptr) << "a new context holds a default bitmap";
  EXPECT_EQ(SelectObject(dc, bitmap), static_cast<HGDIOBJ>(bitmap)) << "selected again";

  HDC other = CreateCompatibleDC(nullptr);
  // The refused selection must also leave `other` as it was. The next line shows this: selecting
  // the default bitmap returns that same bitmap as the one held before.
  EXPECT_EQ(SelectObject(other, bitmap), nullptr) << "a bitmap is in one context at a time";
  EXPECT_EQ(SelectObject(other, original), original) << "the default bitmap is in every one";
  EXPECT_TRUE(DeleteDC(other));

  EXPECT_EQ(SelectObject(dc, original), static_cast<HGDIOBJ>(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(MemoryDC, DeletingASelectedBitmap) {
  void* bits = nullptr;
  HBITMAP bitmap = CreateDib(DibHeader(4, 4, 8), &bits);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ original = SelectObject(dc, bitmap);
  // The result differs by side: either the deletion is accepted and put off until the context lets
  // go, or it is refused and the bitmap stays valid. The rest of the test has to hold for both.
  const bool deleted = DeleteObject(bitmap) != FALSE;
  EXPECT_EQ(deleted, SELECTED_BITMAP_DELETION_DEFERRED.Here())
      << SELECTED_BITMAP_DELETION_DEFERRED.why;
  // Either way the context still draws from it until it lets go.
  const RGBQUAD red = Quad(255, 0, 0);
  EXPECT_EQ(SetDIBColorTable(dc, 0, 1, &red), 1u);
  EXPECT_EQ(SelectObject(dc, original), static_cast<HGDIOBJ>(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
  // Where the first deletion was accepted, the handle is gone by now and a second one must fail;
  // where it was refused, this one must succeed and frees the bitmap.
  EXPECT_EQ(DeleteObject(bitmap) != FALSE, !deleted) << "gone once it was let go";
}

// The default bitmap is deliberately not selected back: deleting the context alone has to release
// the bitmap, or the last deletion would fail.
TEST(MemoryDC, DeletingTheContextFreesItsBitmapForDeletion) {
  void* bits = nullptr;
  HBITMAP bitmap = CreateDib(DibHeader(4, 4, 8), &bits);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(StockObjects, AreSharedAndSurviveDeletion) {
  HGDIOBJ font = GetStockObject(SYSTEM_FONT);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetStockObject(SYSTEM_FONT), font);
  for (const int brush : {WHITE_BRUSH, BLACK_BRUSH}) {
    HGDIOBJ stock = GetStockObject(brush);
    EXPECT_NE(stock, nullptr) << brush;
    EXPECT_NE(stock, font) << brush;
    // Deleting a stock object reports success but has no effect, so the next line must get the
    // same handle again.
    EXPECT_TRUE(DeleteObject(stock)) << brush;
    EXPECT_EQ(GetStockObject(brush), stock) << brush;
  }
  EXPECT_NE(GetStockObject(WHITE_BRUSH), GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_EQ(GetStockObject(SYSTEM_FONT), font);

  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(dc, font), font) << "the default font of a context is the system font";
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(GdiFlush());
}

TEST(ColorTable, ComesFromTheBitmapInfoAndIsClampedToIt) {
  std::vector<RGBQUAD> initial(256);
  initial[7] = Quad(3, 2, 1);
  DibImage image(2, 2, 8, initial);
  ASSERT_TRUE(image.Ready());
  HDC dc = image.Dc();

  RGBQUAD table[256]{};
  // The table was given to CreateDIBSection and no SetDIBColorTable has run yet, so entry 7 can
  // only come from the bitmap info.
  ASSERT_EQ(GetDIBColorTable(dc, 0, 256, table), 256u);
  EXPECT_EQ(table[7].rgbRed, 3);
  EXPECT_EQ(table[7].rgbBlue, 1);

  const RGBQUAD colors[4] = {Quad(30, 20, 10), Quad(31, 21, 11), Quad(32, 22, 12),
                             Quad(33, 23, 13)};
  // From 254, just entries 254 and 255 are left, so two of the four colours are stored and the
  // count returned is 2. A start at 256 is past the end and stores none.
  EXPECT_EQ(SetDIBColorTable(dc, 254, 4, colors), 2u) << "clamped to the table";
  EXPECT_EQ(SetDIBColorTable(dc, 256, 4, colors), 0u);
  RGBQUAD back[10]{};
  // Reading starts one entry before the change, at 253, so back[1] is entry 254 with the first
  // colour and back[2] is entry 255 with the second.
  EXPECT_EQ(GetDIBColorTable(dc, 253, 10, back), 3u);
  EXPECT_EQ(back[1].rgbBlue, 10);
  EXPECT_EQ(back[2].rgbRed, 31);
  EXPECT_EQ(GetDIBColorTable(dc, 256, 1, back), 0u);
}

TEST(ColorTable, OfABitmapInfoWithFewerEntries) {
  DibImage image(2, 2, 8, {Quad(1, 1, 1), Quad(2, 2, 2), Quad(3, 3, 3)});
  ASSERT_TRUE(image.Ready());
  // The table holds either the three entries given or a full 256, depending on the side. The last
  // check follows from it: from entry 1 there is room for min(5, 2) = 2 entries or for all 5.
  const UINT size = EIGHT_BIT_TABLES_ALWAYS_FULL.Here() ? 256 : 3;
  RGBQUAD table[256]{};
  EXPECT_EQ(GetDIBColorTable(image.Dc(), 0, 256, table), size) << EIGHT_BIT_TABLES_ALWAYS_FULL.why;
  EXPECT_EQ(table[2].rgbGreen, 3);
  EXPECT_EQ(SetDIBColorTable(image.Dc(), 1, 5, table), std::min(5u, size - 1));
}

TEST(ColorTable, OnlyEightBitDibSectionsHaveOne) {
  DibImage image(2, 2, 24);
  ASSERT_TRUE(image.Ready());
  RGBQUAD entry{};
  EXPECT_EQ(SetDIBColorTable(image.Dc(), 0, 1, &entry), 0u);
  EXPECT_EQ(GetDIBColorTable(image.Dc(), 0, 1, &entry), 0u);

  HDC empty = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDIBColorTable(empty, 0, 1, &entry), 0u) << "the default bitmap has none";
  EXPECT_EQ(SetDIBColorTable(empty, 0, 1, &entry), 0u);
  DeleteDC(empty);
}

TEST(BitBlt, MapsIndexesThroughTheCurrentTableAndClipsToBothSides) {
  DibImage image(3, 2, 8, {Quad(0, 0, 0), Quad(0x11, 0x22, 0x33), Quad(0x44, 0x55, 0x66)});
  ASSERT_TRUE(image.Ready());
  image.Row(0)[0] = 0;
  image.Row(0)[1] = 0;
  image.Row(0)[2] = 1;  // (2, 0)
  image.Row(1)[0] = 2;  // (0, 1)
  image.Row(1)[1] = 0;
  image.Row(1)[2] = 0;
  WindowTarget target;
  const int right = WindowTarget::WIDTH - 1;
  const int bottom = WindowTarget::HEIGHT - 1;

  // The source is 3 pixels wide and the copy starts at its column 1, so two columns are left to
  // draw although three are asked for.
  ASSERT_TRUE(BitBlt(target.Dc(), 0, 0, 3, 2, image.Dc(), 1, 0, SRCCOPY));
  EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0));           // source (1, 0)
  EXPECT_EQ(target.At(1, 0), RGB(0x11, 0x22, 0x33));  // source (2, 0)
  EXPECT_EQ(target.At(0, 1), RGB(0, 0, 0));           // source (1, 1)
  EXPECT_EQ(target.At(2, 0), WindowTarget::BACKGROUND) << "beyond the source's right edge";

  const RGBQUAD red = Quad(0xFF, 0, 0);
  SetDIBColorTable(image.Dc(), 1, 1, &red);
  EXPECT_EQ(target.At(1, 0), RGB(0x11, 0x22, 0x33)) << "what was shown stays until the next blit";
  // With the left edge at -2, source columns 0 and 1 fall outside the window and column 2 lands at
  // x = 0.
  ASSERT_TRUE(BitBlt(target.Dc(), -2, 5, 3, 2, image.Dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(target.At(0, 5), RGB(0xFF, 0, 0)) << "source (2, 0) through the changed table";
  EXPECT_EQ(target.At(1, 5), WindowTarget::BACKGROUND);

  // Here both limits apply: 5 x 5 is asked for, the source has 3 x 2, and the window has one
  // column and two rows left from (318, 237).
  ASSERT_TRUE(BitBlt(target.Dc(), right, bottom - 1, 5, 5, image.Dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(target.At(right, bottom - 1), RGB(0, 0, 0));       // source (0, 0)
  EXPECT_EQ(target.At(right, bottom), RGB(0x44, 0x55, 0x66));  // source (0, 1)
  EXPECT_EQ(target.At(right - 1, bottom), WindowTarget::BACKGROUND);
}

TEST(BitBlt, RasterOperationsOtherThanCopy) {
  DibImage image(1, 1, 24);
  ASSERT_TRUE(image.Ready());
  WindowTarget target;
  const DWORD BITWISE_OR = 0x00EE0086;  // SRCPAINT
  // The call must succeed exactly where other operations are not declared as refused.
  EXPECT_EQ(BitBlt(target.Dc(), 0, 0, 1, 1, image.Dc(), 0, 0, BITWISE_OR) != FALSE,
            OTHER_RASTER_OPERATIONS_REFUSED.Here() == false)
      << OTHER_RASTER_OPERATIONS_REFUSED.why;
  EXPECT_FALSE(BitBlt(target.Dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

// The caption's colours: the default black text on its opaque white background, each as the
// nearest entry of the table (the lowest index among equals); what the glyphs look like is the
// font's own.
TEST(TextOutA, DrawsTheDefaultColoursAsTheNearestTableEntriesInOneLine) {
  struct Case {
    const char* what;
    std::vector<RGBQUAD> colors;
    BYTE ink;
    BYTE paper;
  };
  // In the second case the four candidates are each 5 away in one channel, so the index decides.
  // In the third, white is 100 away from entry 0 in one channel, squared 10000, and 40 away from
  // entry 1 in three, squared 4800 in all, so entry 1 wins; black chooses entry 3 over entry 2 by
  // the same numbers.
  const Case cases[] = {
      {"exact matches, the first of two",
       {Quad(10, 200, 30), Quad(255, 255, 255), Quad(0, 0, 0), Quad(0, 0, 0), Quad(255, 255, 255)},
       2,
       1},
      {"equally near entries: the lowest index",
       {Quad(128, 128, 128), Quad(250, 255, 255), Quad(255, 255, 250), Quad(0, 0, 5),
        Quad(5, 0, 0)},
       3,
       1},
      // Summed differences would pick entries 0 and 2; squared distances pick 1 and 3.
      {"squared distance",
       {Quad(255, 255, 155), Quad(215, 215, 215), Quad(0, 0, 100), Quad(40, 40, 40)},
       3,
       1},
  };
  const int x = 2;
  const int y = 3;
  for (const Case& c : cases) {
    // A full table, as the program's: the entries the case leaves out are a grey far from both.
    std::vector<RGBQUAD> colors = c.colors;
    // The filler also covers entry 0xC3, the UNTOUCHED byte, so a drawn pixel can't be mistaken
    // for one left alone.
    colors.resize(256, Quad(128, 128, 128));
    DibImage image(64, 24, 8, colors);
    ASSERT_TRUE(image.Ready());
    EXPECT_TRUE(TextOutA(image.Dc(), x, y, "Ag", 2)) << c.what;
    int inked = 0;
    int papered = 0;
    int right = x;
    for (int row = 0; row < image.Height(); ++row) {
      for (int column = 0; column < image.Width(); ++column) {
        const BYTE index = image.Row(row)[column];
        // Rows 3 to 18 and columns from 2 on; the right end isn't known beforehand and is measured
        // below.
        const bool inLine = row >= y && row < y + SYSTEM_FONT_HEIGHT && column >= x;
        if (index == UNTOUCHED) continue;
        EXPECT_TRUE(inLine) << c.what << ": (" << column << ", " << row << ") outside the line";
        EXPECT_TRUE(index == c.ink || index == c.paper)
            << c.what << ": (" << column << ", " << row << ") is " << int{index};
        inked += index == c.ink;
        papered += index == c.paper;
        // One past the last drawn column, so right - x is the width of the line and right - 1 is
        // its last column.
        right = std::max(right, column + 1);
      }
    }
    EXPECT_GT(inked, 0) << c.what;
    // Both colours must appear, and more paper than ink, which would fail if the two were swapped.
    EXPECT_GT(papered, inked) << c.what;
    EXPECT_EQ(right - x, LINE_WIDTH_OF_AG.Here()) << c.what << ": " << LINE_WIDTH_OF_AG.why;
    // The line's cells are whole: every row of the line is drawn out to its right end.
    for (int row = y; row < y + SYSTEM_FONT_HEIGHT; ++row) {
      EXPECT_NE(image.Row(row)[x], UNTOUCHED) << c.what << ": row " << row;
      EXPECT_NE(image.Row(row)[right - 1], UNTOUCHED) << c.what << ": row " << row;
    }
  }
}
