/*
 * Checks the bitmap-backed image at two levels: through its own pixel, palette and copy calls, and
 * by looking straight into the pixel block and device context the portable platform layer keeps.
 * That second look pins the memory layout, which a matching pair of SetPixel and GetPixel could
 * hide. Failures are checked by their exact message, since the text shows which test inside the
 * image fired first. An image needs Initialize before its pixels can be used.
 */
#include "imaging/graph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/thrown.h"
#include "platform/portable/gdi/gdi_objects.h"

namespace {

// The pixel block of an image, as the platform holds it.
const BYTE* Block(Graph& image) { return portable::AsBitmap(image.GetBitmap())->bits.get(); }
// Bytes from one stored row to the next, including the padding at the end of the row.
int Stride(Graph& image) { return portable::AsBitmap(image.GetBitmap())->stride; }

// Takes the channels as red, green, blue and stores them blue first, the order of RGBQUAD.
RGBQUAD Color(int red, int green, int blue) {
  return {static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red), 0};
}

// Entry i is red i, green 255 - i, blue i / 2.
struct Ramp : Palette {
  explicit Ramp(int count) : Palette(count) {
    for (int i = 0; i < count; ++i) Set(i, Color(i, 255 - i, i / 2));
  }
};

// The -1 survives if GetPixel stores nothing, and no stored index can be mistaken for it.
int IndexAt(Graph& image, int x, int y) {
  int index = -1;
  image.GetPixel(x, y, index);
  return index;
}

}  // namespace

// Rows are padded to a multiple of four bytes: 5 pixels of 8 bits take 8 bytes, and 3 pixels of 24
// bits need 9 and take 12.
TEST(GraphInitialize, LaysOutTheBlock) {
  struct Case {
    int bitCount, width, height, stride, paletted;
  };
  for (const Case& c : {Case{8, 320, 240, 320, 1}, Case{24, 320, 240, 960, 0}, Case{8, 5, 2, 8, 1},
                        Case{24, 3, 1, 12, 0}}) {
    Graph image;
    image.Initialize(c.bitCount, c.width, c.height);
    ASSERT_NE(image.GetBitmap(), nullptr);
    EXPECT_EQ(Stride(image), c.stride);
    EXPECT_EQ(image.IsPaletted(), c.paletted);
    EXPECT_EQ(image.GetBitCount(), c.bitCount);
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.GetHeight(), c.height);
  }
}

TEST(GraphInitialize, EightBitImagesStartBlackInCacheAndTable) {
  Graph image;
  image.Initialize(8, 320, 240);
  // Made with one entry, so the count of 256 below can only have come from the image.
  Palette p(1);
  image.GetPalette(p);
  ASSERT_EQ(p.Count(), 256);
  // Not black to begin with, so a Get that stored nothing would fail the check.
  RGBQUAD c = Color(1, 1, 1);
  p.Get(255, c);
  EXPECT_EQ(c.rgbRed + c.rgbGreen + c.rgbBlue, 0);
}

// The bit count is rejected only after width and height are stored, so a caller who catches the
// error holds an image with a size but no bitmap.
TEST(GraphInitialize, RejectsOtherBitCountsAfterStoringTheSize) {
  Graph image;
  EXPECT_EQ(Thrown([&] { image.Initialize(16, 320, 240); }),
            "Invalid new_bit_count value in Graph constructor.\n");
  EXPECT_EQ(image.GetWidth(), 320);
  EXPECT_EQ(image.GetBitmap(), nullptr);
}

TEST(GraphInitialize, AgainReleasesTheEarlierBitmap) {
  Graph image;
  image.Initialize(8, 4, 4);
  HBITMAP first = image.GetBitmap();
  image.Initialize(8, 6, 6);
  EXPECT_NE(image.GetBitmap(), first);
  // With a memory context the new bitmap takes the place of the old one in it.
  HDC dc = image.GetMemoryDC();
  image.Initialize(24, 2, 2);
  EXPECT_EQ(image.GetMemoryDC(), dc);
  EXPECT_EQ(portable::AsDeviceContext(dc)->bitmap, portable::AsBitmap(image.GetBitmap()));
}

TEST(GraphInitialize, ABitmapThatCannotBeMadeLeavesNoPixels) {
  Graph image;
  image.Initialize(8, 4, 4);
  image.GetMemoryDC();
  // Take every graphics object the process may hold, so that the next bitmap cannot be made.
  std::vector<HGDIOBJ> held;
  // Runs until creation fails. The image already has its memory context, so the Initialize that
  // follows has to replace a bitmap that is in use there.
  for (HDC dc; (dc = CreateCompatibleDC(nullptr)) != nullptr;) held.push_back(dc);
  image.Initialize(8, 4, 4);
  // Given back before any check, so that later tests in the same process can create objects again.
  for (HGDIOBJ dc : held) DeleteDC(static_cast<HDC>(dc));
  EXPECT_EQ(image.GetBitmap(), nullptr);
  // The image still counts as 8-bit, so both calls pass the format test and stop at the missing
  // pixel block.
  EXPECT_EQ(Thrown([&] { IndexAt(image, 0, 0); }),
            "bits pointer is NULL in Graph::GetPixel(...int).\n");
  EXPECT_EQ(Thrown([&] { image.SetPixel(0, 0, 1); }),
            "bits pointer is NULL in Graph::SetPixel(...)");
  // The earlier bitmap was released, not left behind in the context (the sanitizer build
  // reports it otherwise).
}
// (Leak checking of the released bitmaps is left to the sanitizer build.)

TEST(GraphPixels, UseTheBottomUpLayout) {
  // The bottom row is stored first. In a 320 x 240 image the top-left pixel is therefore at 239 *
  // 320 = 76480, the bottom-left at 0 and the top-right at 76480 + 319 = 76799.
  Graph image;
  image.Initialize(8, 320, 240);
  image.SetPixel(0, 0, 9);
  image.SetPixel(0, 239, 8);
  image.SetPixel(319, 0, 7);
  EXPECT_EQ(Block(image)[76480], 9);
  EXPECT_EQ(Block(image)[0], 8);
  EXPECT_EQ(Block(image)[76799], 7);

  Graph wide;
  wide.Initialize(24, 3, 2);
  wide.SetPixel(2, 0, Color(0x30, 0x20, 0x10));
  const BYTE* top = Block(wide) + 12;  // the second stored row is the top row
  // Pixel 2 starts at byte 2 * 3 = 6 of its row, with blue, green and red in that order.
  EXPECT_EQ(top[6], 0x10);
  EXPECT_EQ(top[7], 0x20);
  EXPECT_EQ(top[8], 0x30);
}

// Without wrap a coordinate is held at the nearest edge: (-5, 300) becomes (0, 239). With wrap it
// is taken modulo the size and never comes out negative: 643 becomes 3, and -641 becomes -641 + 3
// * 320 = 319.
TEST(GraphPixels, ClampOrWrapCoordinates) {
  struct Case {
    int wrap, x, y, expectedX, expectedY;
  };
  const Case cases[] = {
      {0, -5, 300, 0, 239},  {0, 400, -1, 319, 0}, {0, 319, 239, 319, 239}, {1, -1, -1, 319, 239},
      {1, -320, -240, 0, 0}, {1, 320, 240, 0, 0},  {1, 643, 483, 3, 3},     {1, -641, 5, 319, 5},
  };
  for (const Case& c : cases) {
    Graph image;
    image.Initialize(8, 320, 240);
    image.SetWrap(c.wrap);
    image.SetPixel(c.x, c.y, 77);
    // The expected place is worked out from the bottom-up layout and not read through GetPixel,
    // which could repeat a mistake made by SetPixel.
    const int offset = (239 - c.expectedY) * 320 + c.expectedX;
    EXPECT_EQ(Block(image)[offset], 77) << c.x << "," << c.y << " wrap " << c.wrap;
    int x = c.x;
    int y = c.y;
    // Changes its arguments in place and must land on the same pixel that SetPixel chose.
    image.NormalizeCoordinates(x, y);
    EXPECT_EQ(x, c.expectedX);
    EXPECT_EQ(y, c.expectedY);
  }
}

TEST(GraphPixels, SetWrapStoresAFlag) {
  Graph image;
  image.SetWrap(5);
  EXPECT_EQ(image.GetWrap(), 1);
  image.SetWrap(0);
  EXPECT_EQ(image.GetWrap(), 0);
}

// One byte is stored per pixel, so 300 comes back as 300 - 256 = 44 and -1 as 255.
TEST(GraphPixels, IndexesKeepTheirLowByte) {
  Graph image;
  image.Initialize(8, 4, 4);
  for (const auto& [stored, read] : {std::pair{300, 44}, {-1, 255}, {255, 255}, {256, 0}}) {
    image.SetPixel(1, 2, stored);
    EXPECT_EQ(IndexAt(image, 1, 2), read) << stored;
  }
}

// A colour written to an 8-bit image is stored as the index of the nearest palette entry, and
// reading it as a colour looks that entry up again. Colours outside the palette thus come back
// changed.
TEST(GraphPixels, ColourFormsOnEightBitsGoThroughTheCachedPalette) {
  Graph image;
  image.Initialize(8, 4, 4);
  image.SetPalette(Ramp(256));
  image.SetPixel(1, 1, Color(100, 155, 50));  // exactly entry 100
  EXPECT_EQ(IndexAt(image, 1, 1), 100);
  image.SetPixel(2, 1, Color(101, 153, 51));  // one off entry 102, further from 101
  EXPECT_EQ(IndexAt(image, 2, 1), 102);
  RGBQUAD read = Color(0, 0, 0);
  image.GetPixel(1, 1, read);
  EXPECT_EQ(read.rgbRed, 100);
  EXPECT_EQ(read.rgbGreen, 155);
  EXPECT_EQ(read.rgbBlue, 50);
}

TEST(GraphPixels, ColourFormsOnTwentyFourBits) {
  Graph image;
  image.Initialize(24, 4, 4);
  image.SetPixel(3, 3, Color(1, 2, 3));
  RGBQUAD read{9, 9, 9, 42};
  image.GetPixel(3, 3, read);
  EXPECT_EQ(read.rgbRed, 1);
  EXPECT_EQ(read.rgbGreen, 2);
  EXPECT_EQ(read.rgbBlue, 3);
  EXPECT_EQ(read.rgbReserved, 42) << "the reserved byte is left as it was";
}

// The order of the tests inside each call decides the message. On an empty image, writing an index
// complains about the format, while reading one complains about the missing pixels. Copy looks for
// a source of zero size first, then compares sizes, then formats: the last case has equal sizes
// and so gets as far as the formats.
TEST(GraphErrors, ThrowTheirMessagesInOrder) {
  Graph empty;
  Graph wide;
  wide.Initialize(24, 4, 4);
  Graph small;
  small.Initialize(8, 4, 4);
  int index = 0;
  RGBQUAD color{};
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { empty.Resize(); }, "Graph::Resize() is not implemented.\n"},
      {[&] { empty.GetPixel(0, 0, index); }, "bits pointer is NULL in Graph::GetPixel(...int).\n"},
      {[&] { empty.SetPixel(0, 0, 1); }, "Cannot use palette SetPixel with non-palette image.\n"},
      {[&] { empty.GetPixel(0, 0, color); },
       "bits pointer is NULL in Graph::GetPixel(...RGBQUAD).\n"},
      {[&] { empty.SetPixel(0, 0, color); }, "bits pointer is NULL in Graph::SetPixel(...)"},
      {[&] { wide.GetPixel(0, 0, index); }, "Cannot use paletted GetPixel with 24-bit image.\n"},
      {[&] { wide.SetPixel(0, 0, 1); }, "Cannot use palette SetPixel with non-palette image.\n"},
      {[&] { small.Copy(empty); },
       "void Graph::Copy(Graph &source), cannot copy zero sized images."},
      {[&] { empty.Copy(small); }, "void Graph::Copy(...), source and *this sizes must match."},
      {[&] { small.Copy(wide); }, "void Graph::Copy(...), source and *this formats must match."},
  };
  for (const auto& [action, message] : cases) EXPECT_EQ(Thrown(action), message);
}

TEST(GraphErrors, SetPixelWithoutPixelsThrowsInsteadOfWriting) {
  // An 8-bit image whose bitmap could not be made has no pixel block.
  Graph image;
  // A width of zero does not make Initialize throw; the error comes with the first pixel access.
  image.Initialize(8, 0, 10);
  EXPECT_EQ(Thrown([&] { image.SetPixel(0, 0, 1); }),
            "bits pointer is NULL in Graph::SetPixel(...)");
}

TEST(GraphCopy, MovesEveryPixelWrapAndPalette) {
  Graph source;
  source.Initialize(8, 320, 240);
  for (int y = 0; y < 240; ++y) {
    // Goes past 255 and keeps the low byte, so neighbouring pixels differ: at (319, 0) it is 2233,
    // stored as 185.
    for (int x = 0; x < 320; ++x) source.SetPixel(x, y, x * 7 + y);
  }
  source.SetWrap(1);
  source.SetPalette(Ramp(256));
  Graph target;
  target.Initialize(8, 320, 240);
  target.Copy(source);
  EXPECT_EQ(IndexAt(target, 319, 0), (319 * 7) & 0xFF) << "the top-right pixel is the last moved";
  // The whole block can be compared because 320 is a multiple of four, so rows have no padding
  // bytes of unknown content.
  EXPECT_EQ(std::memcmp(Block(target), Block(source), 76800), 0);
  EXPECT_EQ(target.GetWrap(), 1);

  RGBQUAD table[256]{};
  // Read through the context, to show that the palette reached the bitmap's own colour table and
  // not just the cached copy.
  ASSERT_EQ(GetDIBColorTable(target.GetMemoryDC(), 0, 256, table), 256u);
  EXPECT_EQ(table[200].rgbRed, 200);
  EXPECT_EQ(table[200].rgbGreen, 55);
}

TEST(GraphCopy, TwentyFourBitsWithOddRowsIncludingTheLastPixel) {
  Graph source;
  source.Initialize(24, 3, 2);
  // Top right, the last pixel in storage, with three bytes of padding after it. The other one,
  // bottom left, is the first in storage.
  source.SetPixel(2, 0, Color(7, 8, 9));
  source.SetPixel(0, 1, Color(4, 5, 6));
  Graph target;
  target.Initialize(24, 3, 2);
  target.Copy(source);
  RGBQUAD c{};
  target.GetPixel(2, 0, c);
  EXPECT_EQ(c.rgbRed, 7);
  EXPECT_EQ(c.rgbBlue, 9);
  target.GetPixel(0, 1, c);
  EXPECT_EQ(c.rgbGreen, 5);
}

// Only the heights differ, 240 against 200. The pixel and the wrap flag of the target must both
// survive, so the sizes have to be compared before anything is taken over.
TEST(GraphCopy, RefusesBeforeChangingAnything) {
  Graph source;
  source.Initialize(8, 320, 240);
  source.SetWrap(1);
  Graph target;
  target.Initialize(8, 320, 200);
  target.SetPixel(5, 5, 3);
  EXPECT_EQ(Thrown([&] { target.Copy(source); }),
            "void Graph::Copy(...), source and *this sizes must match.");
  EXPECT_EQ(IndexAt(target, 5, 5), 3);
  EXPECT_EQ(target.GetWrap(), 0);
}

TEST(GraphPalette, TravelsThroughTheMemoryContext) {
  Graph image;
  image.Initialize(8, 4, 4);
  image.SetPalette(Ramp(16));
  RGBQUAD table[256]{};
  GetDIBColorTable(image.GetMemoryDC(), 0, 256, table);
  EXPECT_EQ(table[15].rgbRed, 15);
  EXPECT_EQ(table[15].rgbGreen, 240);
  Palette read(256);
  image.GetPalette(read);
  // The colour table has 256 places, but the count is that of the palette last set, and the
  // reader's 256 entries shrink to it.
  EXPECT_EQ(read.Count(), 16);

  // What is drawn into the table through the context is what GetPalette reports.
  RGBQUAD blue{200, 0, 0, 0};
  // Overwrites entry 3 alone, behind the image's back, so a GetPalette that answered from its
  // cache would miss the change.
  SetDIBColorTable(image.GetMemoryDC(), 3, 1, &blue);
  image.GetPalette(read);
  RGBQUAD c{};
  read.Get(3, c);
  EXPECT_EQ(c.rgbBlue, 200);
}

// A 24-bit bitmap has no colour table to ask, so the 16 entries must come from the cached palette.
TEST(GraphPalette, TwentyFourBitImagesOnlyCacheIt) {
  Graph image;
  image.Initialize(24, 4, 4);
  image.SetPalette(Ramp(16));
  Palette read(256);
  image.GetPalette(read);
  EXPECT_EQ(read.Count(), 16);
}

TEST(GraphMemoryDC, IsMadeOnFirstUseAndKept) {
  Graph image;
  image.Initialize(8, 4, 4);
  Palette read(256);
  // Asks for the palette before the test has asked for a context, so GetPalette must work without
  // one being requested first.
  image.GetPalette(read);
  HDC dc = image.GetMemoryDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(image.GetMemoryDC(), dc);
  EXPECT_EQ(portable::AsDeviceContext(dc)->bitmap, portable::AsBitmap(image.GetBitmap()));
  image.ReleaseMemoryDC();
  image.ReleaseMemoryDC();  // harmless when there is none
  EXPECT_NE(image.GetMemoryDC(), nullptr);
  // Destruction releases the context before it deletes the bitmap; the sanitizer build
  // checks that nothing leaks.
}
