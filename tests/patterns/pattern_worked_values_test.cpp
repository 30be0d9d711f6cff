// The stored indexes of every pattern at a handful of pixels of a 320 x 240 image, each drawn
// from a freshly started random stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/pattern_generator.h"
#include "patterns/random_source.h"
#include "recording_graph.h"

namespace {

struct Pixel {
  int x;
  int y;
  int index;
};

// The indexes are what SetPixel receives, already reduced to 0 to 255. Pattern 29 has the value
// 1344 at (100, 60), which is 5 * 256 + 64, so 64 is listed.
struct WorkedPattern {
  int pattern;
  std::vector<Pixel> pixels;
};

// The worked pixels in their usual order; patterns 15 ... 29 are given at all seven.
std::vector<Pixel> AtWorkedPixels(const std::vector<int>& indexes) {
  // The zeros only fill the index field; the loop below takes just the coordinates from here.
  const Pixel places[] = {{0, 0, 0},     {100, 60, 0}, {250, 30, 0}, {319, 239, 0},
                          {160, 120, 0}, {96, 12, 0},  {89, 154, 0}};
  std::vector<Pixel> pixels;
  // A shorter list covers the first places only, so five indexes stop at the centre (160, 120).
  // More than seven would read past the end of places.
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    pixels.push_back({places[i].x, places[i].y, indexes[i]});
  }
  return pixels;
}

// Takes its first list by value, so it can extend and return it without touching the caller's.
std::vector<Pixel> With(std::vector<Pixel> pixels, const std::vector<Pixel>& more) {
  pixels.insert(pixels.end(), more.begin(), more.end());
  return pixels;
}

// Each number may appear once only, because the test names are built from it and GoogleTest
// rejects duplicates. Negative values are listed after wrapping: pattern 43 gives -62 at the
// centre, so its entry is 256 - 62 = 194.
const WorkedPattern WORKED[] = {
    {-1, AtWorkedPixels({0, 0, 0, 0, 0})},
    {0, With(AtWorkedPixels({200, 84, 127, 198, 0}), {{220, 180, 84}})},
    {1, AtWorkedPixels({208, 254, 254, 208, 0})},
    {2, AtWorkedPixels({246, 241, 15, 246, 0})},
    {3, AtWorkedPixels({200, 91, 120, 198, 0})},
    {4, AtWorkedPixels({169, 148, 220, 40, 0})},
    {5, AtWorkedPixels({168, 187, 225, 34, 0})},
    {6, With(AtWorkedPixels({240, 31, 22, 241, 0}), {{220, 180, 31}})},
    {7, With(AtWorkedPixels({31, 234, 250, 29, 0}), {{220, 180, 234}})},
    {8, AtWorkedPixels({8, 4, 243, 11, 0})},
    {9, AtWorkedPixels({216, 2, 241, 219, 0})},
    {10, AtWorkedPixels({15, 66, 225, 2, 85})},
    {11, AtWorkedPixels({231, 23, 244, 252, 27})},
    {12, AtWorkedPixels({148, 146, 223, 22, 0})},
    {13, AtWorkedPixels({31, 249, 17, 27, 120})},
    {14, AtWorkedPixels({43, 39, 187, 37, 43})},
    {15, AtWorkedPixels({213, 38, 5, 216, 27, 7, 38})},
    {16, AtWorkedPixels({11, 5, 254, 17, 43, 5, 247})},
    {17, AtWorkedPixels({254, 40, 139, 254, 254, 0, 110})},
    {18, AtWorkedPixels({126, 232, 57, 126, 130, 41, 205})},
    {19, AtWorkedPixels({4, 1, 255, 4, 206, 0, 255})},
    {20, AtWorkedPixels({4, 255, 2, 4, 206, 4, 4})},
    {21, AtWorkedPixels({0, 253, 0, 0, 0, 1, 252})},
    {22, AtWorkedPixels({15, 24, 196, 140, 126, 201, 5})},
    {23, AtWorkedPixels({39, 142, 35, 166, 130, 222, 65})},
    {24, AtWorkedPixels({182, 126, 216, 53, 30, 177, 84})},
    {25, AtWorkedPixels({128, 237, 102, 253, 226, 60, 198})},
    {26, AtWorkedPixels({230, 90, 123, 228, 226, 128, 78})},
    {27, AtWorkedPixels({60, 248, 228, 60, 196, 240, 28})},
    {28, AtWorkedPixels({92, 105, 123, 60, 108, 5, 203})},
    {29, AtWorkedPixels({223, 64, 223, 210, 85, 44, 141})},
    {30, AtWorkedPixels({245, 3, 239, 247, 37})},
    {31, AtWorkedPixels({165, 161, 213, 38, 0})},
    {32, AtWorkedPixels({250, 151, 20, 248, 63})},
    {33, AtWorkedPixels({35, 110, 246, 33, 126})},
    {34, AtWorkedPixels({46, 50, 191, 55, 0})},
    {35, AtWorkedPixels({1, 0, 15, 11, 1})},
    {36, AtWorkedPixels({241, 0, 15, 11, 1})},
    {37, AtWorkedPixels({2, 12, 2, 252, 3})},
    {38, AtWorkedPixels({4, 251, 254, 251, 254})},
    {39, AtWorkedPixels({232, 0, 252, 232, 0})},
    {40, AtWorkedPixels({210, 75, 96, 220, 0})},
    {41, AtWorkedPixels({237, 123, 93, 9, 0})},
    // At (11, 1) two negative quotients truncate toward zero; rounding down would give 3 and 59.
    {42, With(AtWorkedPixels({0, 9, 28, 0, 0}), {{11, 1, 0}})},
    {43, With(AtWorkedPixels({62, 241, 28, 62, 194}), {{11, 1, 60}})},
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// WorkedPattern. Without it a failure would print the raw bytes of the struct.
void PrintTo(const WorkedPattern& worked, std::ostream* out) {
  *out << "pattern " << worked.pattern;
}

class WorkedValues : public testing::TestWithParam<WorkedPattern> {};

// The whole image is drawn even though a few pixels are checked, since an index of a noise pattern
// depends on every draw made before it. The reset gives each parameter the same stream, whichever
// tests ran earlier or were filtered out.
TEST_P(WorkedValues, StoredIndexes) {
  const WorkedPattern& worked = GetParam();
  ResetRandom();
  RecordingGraph image(320, 240);
  GeneratePattern(worked.pattern, &image);
  for (const Pixel& pixel : worked.pixels) {
    // EXPECT rather than ASSERT, so one run reports all the wrong pixels of a pattern.
    EXPECT_EQ(image.IndexAt(pixel.x, pixel.y), pixel.index)
        << "at (" << pixel.x << ", " << pixel.y << ")";
  }
}

// ValuesIn makes one test for each entry, with names such as
// EveryPattern/WorkedValues.StoredIndexes/Pattern7.
INSTANTIATE_TEST_SUITE_P(EveryPattern, WorkedValues, testing::ValuesIn(WORKED),
                         [](const testing::TestParamInfo<WorkedPattern>& info) {
                           const int pattern = info.param.pattern;
                           // Test names may not contain a minus sign, so -1 is spelled out.
                           return pattern < 0 ? "MinusOne" : "Pattern" + std::to_string(pattern);
                         });

}  // namespace
