/*
 * Checks an image kept as two, a back image that takes the writes and a front image that answers
 * the reads, with Present carrying pixels and palette from back to front. The tests write, look
 * through the readers, call Present and look again. They also cover the inherited Graph part,
 * which stays empty, and CopyFrom, which takes both images at once.
 */
#include "imaging/buffered_graph.h"

#include <gtest/gtest.h>

#include <string>

#include "imaging/thrown.h"

namespace {

// Starts at -1, which no 8-bit pixel can hold, so a read that stores nothing is told apart from
// index 0.
int IndexAt(Graph& image, int x, int y) {
  int index = -1;
  image.GetPixel(x, y, index);
  return index;
}

// Blue and green at one level, red climbing with the index.
struct Gray : Palette {
  explicit Gray(int level) : Palette(256) {
    for (int i = 0; i < 256; ++i) {
      Set(i, {static_cast<BYTE>(level), static_cast<BYTE>(level), static_cast<BYTE>(i), 0});
    }
  }
};

// Goes through GetPalette, so it sees the front palette; the back one is reached through the
// memory context.
RGBQUAD EntryOf(Graph& image, int i) {
  Palette p(256);
  image.GetPalette(p);
  RGBQUAD c{};
  p.Get(i, c);
  return c;
}

class BufferedGraphTest : public ::testing::Test {
 protected:
  void SetUp() override { image.Initialize(8, 320, 240); }
  BufferedGraph image;
};

}  // namespace

TEST_F(BufferedGraphTest, WritesStayInvisibleUntilPresent) {
  image.SetPixel(10, 20, 5);
  EXPECT_EQ(IndexAt(image, 10, 20), 0);
  image.Present();
  EXPECT_EQ(IndexAt(image, 10, 20), 5);
}

TEST_F(BufferedGraphTest, PalettesTooAndTheWindowSideSeesTheBackImage) {
  image.SetPalette(Gray(7));
  EXPECT_EQ(EntryOf(image, 9).rgbBlue, 0) << "readers still see the front palette";
  RGBQUAD table[256]{};
  GetDIBColorTable(image.GetMemoryDC(), 0, 256, table);
  EXPECT_EQ(table[9].rgbBlue, 7) << "the memory context belongs to the back image";
  image.Present();
  EXPECT_EQ(EntryOf(image, 9).rgbBlue, 7);
  EXPECT_EQ(EntryOf(image, 9).rgbRed, 9);
}

TEST_F(BufferedGraphTest, WrapGoesToBothImages) {
  image.SetWrap(1);
  EXPECT_EQ(image.GetWrap(), 1);
  image.SetPixel(-1, 0, 4);  // wraps to (319, 0) in the back image
  image.Present();
  EXPECT_EQ(IndexAt(image, 319, 0), 4);
  // Wrapped, (-1, 240) is (319, 0), where the 4 is. Clamped it would be (0, 239), which still
  // holds 0.
  EXPECT_EQ(IndexAt(image, -1, 240), 4) << "the front image wraps as well";
}

TEST_F(BufferedGraphTest, SizesAndFlagsAnswerAsTheInnerImages) {
  EXPECT_EQ(image.GetWidth(), 320);
  EXPECT_EQ(image.GetHeight(), 240);
  EXPECT_EQ(image.GetBitCount(), 8);
  EXPECT_EQ(image.IsPaletted(), 1);
  EXPECT_NE(image.GetBitmap(), nullptr);
}

TEST_F(BufferedGraphTest, CopyActsOnTheEmptyInheritedPart) {
  Graph source;
  source.Initialize(8, 320, 240);
  // The inherited part of the image was never given a size, so it cannot match 320 x 240.
  EXPECT_EQ(Thrown([&] { image.Copy(source); }),
            "void Graph::Copy(...), source and *this sizes must match.");
  BufferedGraph other;
  other.Initialize(8, 320, 240);
  // Seen as a plain Graph, the other image is empty too, so the complaint is about zero size and
  // not about a mismatch.
  EXPECT_EQ(Thrown([&] { image.Copy(other); }),
            "void Graph::Copy(Graph &source), cannot copy zero sized images.");
  EXPECT_EQ(Thrown([&] { image.Resize(); }), "Graph::Resize() is not implemented.\n");
}

TEST_F(BufferedGraphTest, CopyFromTakesBothImages) {
  BufferedGraph source;
  source.Initialize(8, 320, 240);
  source.SetPixel(3, 3, 9);  // back only
  source.Present();
  // Written after Present, so the source now holds 11 in its back image and 9 in its front one;
  // the copy must keep them apart.
  source.SetPixel(3, 3, 11);
  image.CopyFrom(source);
  EXPECT_EQ(IndexAt(image, 3, 3), 9);
  image.Present();
  EXPECT_EQ(IndexAt(image, 3, 3), 11);

  BufferedGraph smaller;
  smaller.Initialize(8, 32, 24);
  // Waits in the back image while the copy is refused. Presenting it afterwards shows that the
  // failed copy left the back image alone.
  image.SetPixel(1, 1, 6);
  EXPECT_EQ(Thrown([&] { image.CopyFrom(smaller); }),
            "void Graph::Copy(...), source and *this sizes must match.");
  image.Present();
  EXPECT_EQ(IndexAt(image, 1, 1), 6);
}

TEST(BufferedGraph, PresentBeforeInitializeThrows) {
  BufferedGraph image;
  EXPECT_EQ(Thrown([&] { image.Present(); }),
            "void Graph::Copy(Graph &source), cannot copy zero sized images.");
}
