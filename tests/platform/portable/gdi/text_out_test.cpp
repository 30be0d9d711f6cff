// TextOutA in the built-in system font: which pixels the cells cover, the colours they take in
// each kind of target, and clipping to the target's edges.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/dib_image.h"
#include "platform/portable/gdi/gdi_objects.h"
#include "platform/portable/gdi/system_font.h"
#include "platform/portable/gdi/test_surface.h"
#include "platform/win32.h"

namespace {

using portable::Glyph;
using portable::SystemFontGlyph;

// The leftmost column is the highest bit: a row of 0x80 has ink in column 0 alone. The row must be
// 0 to 15 and the column 0 to 7.
bool IsInk(const Glyph& glyph, int row, int column) { return (glyph[row] >> (7 - column)) & 1; }

bool IsBlank(const Glyph& glyph) {
  for (const std::uint8_t row : glyph) {
    if (row != 0) return false;
  }
  return true;
}

// Where a text is drawn: (x, y) is the top left of its first cell.
struct Placement {
  // Either coordinate may be negative or past the target's edge; the cells are then cut or not
  // seen at all.
  int x;
  int y;
  // Carries its own length, so a zero byte can be part of the text. It does not own the
  // characters.
  std::string_view text;
};

// Whether a pixel lies in one of the text's 8 x 16 cells and, if so, whether it is ink.
std::optional<bool> CellPixel(const Placement& placement, int x, int y) {
  // The offset from the text's corner gives the cell and the place within it. For "AB" at (-3,
  // -5), pixel (5, 0) has dx = 8 and dy = 5: cell 1, the B, at column 0 of row 5.
  const int dx = x - placement.x;
  const int dy = y - placement.y;
  // Negative offsets must be turned away before the division: -1 / 8 is 0 in C++, so a pixel just
  // left of the text would otherwise pass for part of the first cell.
  if (dx < 0 || dy < 0 || dy >= 16 || dx >= 8 * static_cast<int>(placement.text.size())) {
    return std::nullopt;
  }
  return IsInk(SystemFontGlyph(placement.text[dx / 8]), dy, dx % 8);
}

// Checks every byte of the pixel block, row padding included: cell pixels hold the ink or the
// paper bytes, everything else is untouched. Reports the first wrong pixel.
::testing::AssertionResult HoldsText(const DibImage& image, const Placement& placement,
                                     const std::vector<BYTE>& ink, const std::vector<BYTE>& paper) {
  // One byte for 8-bit images and three for 24-bit ones. The ink and paper vectors must hold at
  // least that many, as the comparison below reads that number from whichever is expected.
  const std::size_t size = static_cast<std::size_t>(image.BytesPerPixel());
  // The check counts on a new DibImage being filled with UNTOUCHED, and on neither ink nor paper
  // being made of that byte; otherwise a stray write could not be told from none.
  const std::vector<BYTE> untouched(size, UNTOUCHED);
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const std::optional<bool> cell = CellPixel(placement, x, y);
      const std::vector<BYTE>& expected = !cell ? untouched : *cell ? ink : paper;
      if (std::memcmp(image.Row(y) + size * x, expected.data(), size) != 0) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") should be "
                                             << (!cell   ? "untouched"
                                                 : *cell ? "ink"
                                                         : "paper");
      }
    }
    // Goes on from the last pixel's end to the stride. At 19 pixels of 1 byte that is byte 19
    // alone; at 11 pixels of 3 bytes it is bytes 33 to 35.
    for (int padding = image.Width() * image.BytesPerPixel(); padding < image.Stride(); ++padding) {
      if (image.Row(y)[padding] != UNTOUCHED) {
        return ::testing::AssertionFailure() << "padding of row " << y << " was written";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(SystemFont, PrintableGlyphsAreDistinctAndOnlySpaceIsBlank) {
  std::set<Glyph> seen;
  for (int c = 0x20; c <= 0x7E; ++c) {
    const Glyph& glyph = SystemFontGlyph(static_cast<char>(c));
    // The insert reports false when an equal glyph is already in the set, which is how a repeat
    // shows up.
    EXPECT_TRUE(seen.insert(glyph).second) << "'" << static_cast<char>(c) << "' repeats a glyph";
    EXPECT_EQ(IsBlank(glyph), c == ' ') << "'" << static_cast<char>(c) << "'";
  }
}

TEST(SystemFont, EveryOtherByteDrawsOneBoxUnlikeAnyPrintable) {
  const Glyph& box = SystemFontGlyph('\x01');
  EXPECT_FALSE(IsBlank(box));
  // Takes in all 256 byte values. Where char is signed, those from 0x80 up arrive as negative
  // numbers, so the lookup must not use the character as an index unconverted.
  for (int c = 0; c <= 0xFF; ++c) {
    const bool printable = c >= 0x20 && c <= 0x7E;
    // Works both ways: an unprintable byte must give the box, and a printable one must not.
    EXPECT_EQ(SystemFontGlyph(static_cast<char>(c)) == box, !printable) << "byte " << c;
  }
}

TEST(SystemFont, InkSitsWhereTheCharacterBelongs) {
  struct Case {
    char character;
    int firstRow;  // ink only on rows firstRow ... lastRow
    int lastRow;
  };
  // The rows bound the ink but do not demand it: 'A' may leave a row between 2 and 12 empty, yet
  // must have nothing on rows 0, 1 and 13 to 15.
  for (const Case& c : {Case{'_', 13, 15}, Case{'.', 9, 12}, Case{'-', 6, 9}, Case{'\'', 0, 6},
                        Case{'"', 0, 6}, Case{'^', 0, 6}, Case{'A', 2, 12}, Case{'x', 5, 12}}) {
    const Glyph& glyph = SystemFontGlyph(c.character);
    for (int row = 0; row < 16; ++row) {
      if (row < c.firstRow || row > c.lastRow) {
        EXPECT_EQ(glyph[row], 0) << "'" << c.character << "' row " << row;
      }
    }
  }
  for (const char descender : std::string_view("gjpqy")) {
    const Glyph& glyph = SystemFontGlyph(descender);
    // The three rows below the capitals' last row are joined with OR, so ink on any one of them is
    // enough.
    EXPECT_NE(glyph[13] | glyph[14] | glyph[15], 0) << "'" << descender << "' has no descender";
  }
}

TEST(SystemFont, NeighbouringCellsNeverTouchExceptInUnderscores) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    const Glyph& glyph = SystemFontGlyph(static_cast<char>(c));
    for (int row = 0; row < 16; ++row) {
      // Column 7 is the cell's right edge, and leaving it empty keeps a gap before the next
      // character. An underscore may fill it just on rows that are inked from edge to edge, so
      // that a run of them joins into one line.
      EXPECT_EQ(IsInk(glyph, row, 7), c == '_' && glyph[row] == 0xFF)
          << "'" << static_cast<char>(c) << "' row " << row;
    }
  }
}

// Each case is checked pixel by pixel against CellPixel, so clipping must drop pixels without
// shifting the rest. "ABCD" at x = -20 puts A and B wholly off the left, shows C's last four
// columns at x = 0 to 3, and starts D at x = 4.
TEST(TextOut, DrawsWholeCellsWhereTheyFallAndNothingElse) {
  using namespace std::string_view_literals;
  struct Case {
    const char* what;
    int width;
    int height;
    Placement placement;
  };
  // Width 19 leaves a byte of padding at the end of every row.
  const Case cases[] = {
      {"inside", 19, 24, {3, 2, "A"}},
      {"cut by the right edge", 19, 24, {14, 4, "AB"}},
      {"cut by the bottom edge", 19, 24, {2, 14, "A"}},
      {"cut by the right and bottom edges", 19, 24, {12, 20, "AA"}},
      {"cut by the left and top edges", 19, 24, {-3, -5, "AB"}},
      {"starting far to the left", 19, 24, {-20, 1, "ABCD"}},
      {"right of the image", 19, 24, {19, 0, "A"}},
      {"below the image", 19, 24, {0, 24, "A"}},
      {"only as long as asked", 19, 24, {1, 1, "AB"sv.substr(0, 1)}},
      {"unprintable bytes, signed or not", 30, 20, {1, 1, "A\x01\xC8"}},
      {"a zero byte within the length", 30, 20, {1, 1, "A\0B"sv}},
      {"the caption", 320, 240, {1, 1, "# 0 - Press any key for next image"}},
  };
  // The default colours, black on white, match these two entries exactly, so ink is stored as
  // index 0 and paper as index 1.
  const std::vector<RGBQUAD> blackAndWhite = {Quad(0, 0, 0), Quad(255, 255, 255)};
  for (const Case& c : cases) {
    // A new image for each case, since HoldsText expects everything outside this one text to be
    // untouched.
    DibImage image(c.width, c.height, 8, blackAndWhite);
    ASSERT_TRUE(image.Ready());
    const Placement& p = c.placement;
    // Text that falls wholly outside the image still counts as success; it just changes no pixel.
    EXPECT_TRUE(TextOutA(image.Dc(), p.x, p.y, p.text.data(), static_cast<int>(p.text.size())))
        << c.what;
    EXPECT_TRUE(HoldsText(image, p, {0}, {1})) << c.what;
  }
}

// The default black on white, as every implementation draws it, is in api/gdi_api_test.cpp.
TEST(TextOut, MapsTheColoursToTheNearestTableEntries) {
  // The ink and paper are table indexes. With red (255, 0, 0) and blue (0, 0, 200), black is
  // nearer to the blue, 200 away against 255, while white is nearer to the red. In the second case
  // three entries are equally far from white, and the first of them, index 1, is expected.
  struct Case {
    const char* what;
    std::vector<RGBQUAD> colors;
    COLORREF text;
    COLORREF background;
    BYTE ink;
    BYTE paper;
  };
  const COLORREF black = RGB(0, 0, 0);
  const COLORREF white = RGB(255, 255, 255);
  const Case cases[] = {
      // The zeroed entries beyond the table would be an exact black.
      {"only the table's entries", {Quad(255, 0, 0), Quad(0, 0, 200)}, black, white, 1, 0},
      {"no white at all: the brightest hump",
       {Quad(0, 0, 0), Quad(0, 0, 254), Quad(0, 254, 0), Quad(254, 0, 0)},
       black,
       white,
       0,
       1},
      {"the context's own colours",
       {Quad(0, 0, 0), Quad(255, 255, 255), Quad(0, 0, 255), Quad(255, 0, 0)},
       RGB(250, 0, 0),
       RGB(0, 0, 250),
       3,
       2},
  };
  for (const Case& c : cases) {
    DibImage image(16, 20, 8, c.colors);
    ASSERT_TRUE(image.Ready());
    // The colours are set straight in the context behind the handle, and must be there before
    // TextOutA runs, which picks the table entries from them.
    portable::DeviceContext* context = portable::AsDeviceContext(image.Dc());
    context->textColor = c.text;
    context->backgroundColor = c.background;
    EXPECT_TRUE(TextOutA(image.Dc(), 2, 1, "A", 1));
    EXPECT_TRUE(HoldsText(image, {2, 1, "A"}, {c.ink}, {c.paper})) << c.what;
  }
}

// There is no colour table here, so the colours are stored exactly. RGB(10, 20, 30) must end up as
// the bytes 30, 20, 10.
TEST(TextOut, WritesBlueGreenRedBytesInto24BitImages) {
  struct Case {
    COLORREF text;
    COLORREF background;
    std::vector<BYTE> ink;
    std::vector<BYTE> paper;
  };
  const Case cases[] = {
      {RGB(0, 0, 0), RGB(255, 255, 255), {0, 0, 0}, {255, 255, 255}},
      {RGB(10, 20, 30), RGB(200, 150, 100), {30, 20, 10}, {100, 150, 200}},
  };
  for (const Case& c : cases) {
    DibImage image(11, 20, 24);  // 33 bytes a row and 3 of padding
    ASSERT_TRUE(image.Ready());
    portable::DeviceContext* context = portable::AsDeviceContext(image.Dc());
    context->textColor = c.text;
    context->backgroundColor = c.background;
    // At (5, 6) in an 11 x 20 image, six columns and fourteen rows of the A remain and the B,
    // starting at x = 13, is gone. A write past the row's end would show in the padding.
    EXPECT_TRUE(TextOutA(image.Dc(), 5, 6, "AB", 2));
    EXPECT_TRUE(HoldsText(image, {5, 6, "AB"}, c.ink, c.paper)) << std::hex << c.text;
  }
}

TEST(TextOut, DrawsIntoAWindowsClientAreaAndTellsItsOwner) {
  TestSurface surface(12, 20);
  HDC dc = portable::CreateSurfaceDC(&surface);
  portable::DeviceContext* context = portable::AsDeviceContext(dc);
  context->textColor = RGB(0x12, 0x34, 0x56);
  context->backgroundColor = RGB(0xFE, 0xDC, 0xBA);

  EXPECT_TRUE(TextOutA(dc, 6, 5, "A", 1));
  EXPECT_EQ(surface.changes, 1);
  // The cell spans x 6 to 14 and y 5 to 21, and the 12 x 20 surface cuts it; right and bottom are
  // exclusive.
  EXPECT_EQ(surface.ChangedEdges(), (std::array<LONG, 4>{6, 5, 12, 20})) << "the cell, cut";
  const Placement placement{6, 5, "A"};
  int wrong = 0;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      const std::optional<bool> cell = CellPixel(placement, x, y);
      // Surface pixels have red in the high byte and a COLORREF has it in the low one. RGB(0x12,
      // 0x34, 0x56) is the number 0x563412 and must be swapped to 0x123456 on its way.
      const std::uint32_t expected = !cell ? TestSurface::FILL : *cell ? 0x123456 : 0xFEDCBA;
      if (surface.At(x, y) != expected) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  portable::DeleteSurfaceDC(dc);
}

TEST(TextOut, RefusesBadArgumentsAndDrawsNothing) {
  DibImage image(16, 20, 8, {Quad(0, 0, 0), Quad(255, 255, 255)});
  ASSERT_TRUE(image.Ready());
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "A", 1));
  // A live handle of the wrong kind: being a known object is not enough, it must be a device
  // context.
  EXPECT_FALSE(TextOutA(reinterpret_cast<HDC>(image.Bitmap()), 0, 0, "A", 1));
  EXPECT_FALSE(TextOutA(image.Dc(), 0, 0, "A", -1));
  EXPECT_FALSE(TextOutA(image.Dc(), 0, 0, nullptr, 1));
  // A null text is accepted when the length is 0, as there is nothing to read.
  EXPECT_TRUE(TextOutA(image.Dc(), 0, 0, nullptr, 0));
  EXPECT_TRUE(TextOutA(image.Dc(), 0, 0, "A", 0));
  // An empty text has no cells, so every pixel must be untouched after all the calls above.
  EXPECT_TRUE(HoldsText(image, {0, 0, ""}, {0}, {1}));

  // A fresh memory context holds only its 1 x 1 monochrome bitmap, which keeps no pixels.
  HDC fresh = CreateCompatibleDC(nullptr);
  EXPECT_TRUE(TextOutA(fresh, 0, 0, "A", 1));
  DeleteDC(fresh);
}
