// The renderer's caption against the viewer's own: the same key press must give the same picture,
// caption and all, as the window shows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/show_controller.h"
#include "pictures/bmp_writer.h"
#include "patterns/pattern_generator.h"
#include "render/press_renderer.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the viewer's window shows after it brought up `pattern`: the picture with its caption,
// presented as the next timer tick presents it, saved as the BMP writer sees it.
std::vector<char> ViewerPicture(int pattern, const fs::path& path) {
  TheImage.Initialize(8, 320, 240);
  CurrentPattern = pattern;
  GeneratePattern(pattern, &TheImage);
  Palette palette(256);
  ShowNewPicture(palette);
  TheImage.Present();
  EXPECT_EQ(BmpWriter().Save(path.string().c_str(), TheImage), 0);
  return ReadFile(path);
}

TEST(Caption, IsTheViewersAtEveryPixel) {
  const fs::path folder =
      fs::temp_directory_path() / ("tintflux-caption-test-" + std::to_string(getpid()));
  fs::create_directories(folder);
  // Patterns whose pixels take no random value, so the viewer can draw them out of turn: one- and
  // two-digit numbers, and 0 after the wrap.
  const std::vector<int> checked = {1, 39, 43, 44};
  const volatile std::sig_atomic_t keepGoing = 0;
  PressRenderer renderer(320, 240, keepGoing);
  for (int press = 1; press <= checked.back(); ++press) {
    renderer.Press();
    if (std::find(checked.begin(), checked.end(), press) == checked.end()) continue;
    renderer.DrawCaption();
    const fs::path rendered = folder / ("rendered-" + std::to_string(press) + ".bmp");
    ASSERT_TRUE(renderer.Save(PictureFormat::BMP, rendered.string()));
    const std::vector<char> viewer =
        ViewerPicture(press % PATTERN_COUNT, folder / ("viewer-" + std::to_string(press) + ".bmp"));
    ASSERT_EQ(viewer.size(), 77878u);
    EXPECT_TRUE(ReadFile(rendered) == viewer) << "press " << press;
  }
  fs::remove_all(folder);
}

}  // namespace
