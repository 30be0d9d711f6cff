#include "platform/portable/drivers/presenting/integer_scaling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using portable::DrawScaled;
using portable::FitCentred;
using portable::PixelRows;
using portable::ScaledPlacement;

constexpr std::uint32_t BORDER = '.';

// A 3 x 2 picture whose pixels are the letters a ... f, drawn into an area of the given size
// and read back as one string per row.
std::vector<std::string> Drawn(const ScaledPlacement& placement, int width, int height,
                               int pitch = 0) {
  std::vector<std::uint32_t> picture{'a', 'b', 'c', 'd', 'e', 'f'};
  if (pitch == 0) pitch = width;
  std::vector<std::uint32_t> area(static_cast<std::size_t>(pitch) * height, '?');
  DrawScaled({picture.data(), 3, 2, 3}, placement, {area.data(), width, height, pitch}, BORDER);
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < pitch; ++x) row += static_cast<char>(area[y * pitch + x]);
    rows.push_back(row);
  }
  return rows;
}

TEST(IntegerScaling, EveryPixelBecomesOneBlock) {
  EXPECT_EQ(Drawn({2, 0, 0}, 6, 4),
            (std::vector<std::string>{"aabbcc", "aabbcc", "ddeeff", "ddeeff"}));
  EXPECT_EQ(Drawn({1, 0, 0}, 3, 2), (std::vector<std::string>{"abc", "def"}));
}

TEST(IntegerScaling, BorderAroundACentredPicture) {
  EXPECT_EQ(Drawn({2, 1, 1}, 8, 6), (std::vector<std::string>{"........", ".aabbcc.", ".aabbcc.",
                                                              ".ddeeff.", ".ddeeff.", "........"}));
}

TEST(IntegerScaling, PartlyShownBlocksAtTheEdges) {
  // Up and left of the area, and cut off at its right and bottom.
  EXPECT_EQ(Drawn({3, -1, -2}, 7, 3), (std::vector<std::string>{"aabbbcc",
                                                                "dde"
                                                                "eeff",
                                                                "ddeeeff"}));
  EXPECT_EQ(Drawn({2, 0, 0}, 5, 3), (std::vector<std::string>{"aabbc", "aabbc", "ddeef"}));
}

TEST(IntegerScaling, WritesOnlyTheAreaOfAWiderRow) {
  EXPECT_EQ(Drawn({2, 0, 1}, 6, 3, 8),
            (std::vector<std::string>{"......??", "aabbcc??", "aabbcc??"}));
}

TEST(IntegerScaling, PictureWhollyOutsideLeavesBorder) {
  EXPECT_EQ(Drawn({2, 10, 0}, 4, 2), (std::vector<std::string>{"....", "...."}));
}

TEST(IntegerScaling, FitCentredTakesTheLargestWholeScale) {
  struct Case {
    int pictureWidth, pictureHeight, areaWidth, areaHeight;
    ScaledPlacement expected;
  };
  for (const Case& c : std::vector<Case>{
           {319, 239, 1024, 768, {3, 33, 25}},
           {319, 239, 1920, 1080, {4, 322, 62}},
           {319, 239, 3840, 2160, {8, 644, 124}},  // 9 would fit, 8 is the most
           {319, 239, 319, 239, {1, 0, 0}},
           {319, 239, 300, 200, {1, -9, -19}},  // too big for the area: scale 1, centred
       }) {
    const ScaledPlacement got =
        FitCentred(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight);
    EXPECT_EQ((std::vector<int>{got.scale, got.left, got.top}),
              (std::vector<int>{c.expected.scale, c.expected.left, c.expected.top}))
        << c.areaWidth << " x " << c.areaHeight;
  }
}

TEST(IntegerScaling, ScaledWindowsStayOnTheScreen) {
  using portable::ScaledWindowOrigin;
  // The viewer's first window (its frame 327 wide at scale 1, 8 more than the client area),
  // 71 left of the centre of a 1024-pixel screen.
  EXPECT_EQ(ScaledWindowOrigin(441, 327, 0, 1024, 1), 441);
  EXPECT_EQ(ScaledWindowOrigin(441, 646, 0, 1024, 2), 512 - 71 * 2);
  EXPECT_EQ(ScaledWindowOrigin(441, 965, 0, 1024, 3), 1024 - 965);  // would reach past the edge
  EXPECT_EQ(ScaledWindowOrigin(100, 965, 0, 1024, 3), 0);
  EXPECT_EQ(ScaledWindowOrigin(441, 1284, 0, 1024, 4), 0);  // wider than the screen
  EXPECT_EQ(ScaledWindowOrigin(2800, 646, 1920, 1920, 2), 1920 + 960 - 80 * 2);  // a second one
}

TEST(IntegerScaling, PictureSpanCountsPartlyShownPixels) {
  EXPECT_EQ(portable::PictureSpan(957, 3), 319);
  EXPECT_EQ(portable::PictureSpan(958, 3), 320);
  EXPECT_EQ(portable::PictureSpan(500, 1), 500);
  EXPECT_EQ(portable::PictureSpan(0, 2), 0);
}

}  // namespace
