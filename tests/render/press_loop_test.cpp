// The press loop runs the program itself: one picture per press, at the size asked for, until the
// presses are done or the taker says stop, and the program's own save is back afterwards.
#include "render/press_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/show_controller.h"

namespace {

struct Taken {
  int pattern, width, height;
};

std::vector<Taken> Press(int presses, int stopAfter) {
  std::vector<Taken> taken;
  int count = 0;
  const int result = RunPresses(
      7, 5, presses,
      [&](BufferedGraph& picture) {
        taken.push_back({CurrentPattern, picture.GetWidth(), picture.GetHeight()});
        return static_cast<int>(taken.size()) < stopAfter;
      },
      count);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(count, static_cast<int>(taken.size()));
  EXPECT_EQ(TakePicture, SavePicture);
  return taken;
}

TEST(PressLoop, TakesOnePictureOfTheNextPatternPerPress) {
  const std::vector<Taken> taken = Press(3, 100);
  ASSERT_EQ(taken.size(), 3u);
  for (std::size_t k = 0; k < taken.size(); ++k) {
    EXPECT_EQ(taken[k].width, 7);
    EXPECT_EQ(taken[k].height, 5);
    if (k > 0) {
      EXPECT_EQ(taken[k].pattern, taken[k - 1].pattern + 1);
    }
  }
}

TEST(PressLoop, StopsWhenTheTakerSaysSo) { EXPECT_EQ(Press(10, 2).size(), 2u); }

}  // namespace
