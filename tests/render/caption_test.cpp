// The renderer's caption against the viewer's own: the same key press must give the same picture,
// caption and all, as the window shows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/show_controller.h"
#include "patterns/pattern_generator.h"
#include "pictures/bmp_writer.h"
#include "render/renderer.h"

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
  const std::string rendered = (folder / "rendered").string();
  const std::string presses = std::to_string(checked.back());
  const char* const argv[] = {"tintflux-render", "--caption", "--presses", presses.c_str(),
                              rendered.c_str()};
  testing::internal::CaptureStdout();
  ASSERT_EQ(RunRenderer(5, argv), 0);
  testing::internal::GetCapturedStdout();
  for (const int press : checked) {
    char name[32];
    std::snprintf(name, sizeof name, "press-%03d.bmp", press);
    const std::vector<char> viewer =
        ViewerPicture(press % PATTERN_COUNT, folder / ("viewer-" + std::to_string(press) + ".bmp"));
    ASSERT_EQ(viewer.size(), 77878u);
    EXPECT_TRUE(ReadFile(fs::path(rendered) / name) == viewer) << "press " << press;
  }
  fs::remove_all(folder);
}

}  // namespace
