// The whole show on the headless display: WinMain itself runs on the test's thread, and the
// display's idle handler plays the user and the passing time.
#include "app/show_controller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "patterns/palette_maker.h"
#include "patterns/pattern_generator.h"
#include "patterns/random_source.h"
#include "platform/portable/drivers/headless/headless_display.h"
#include "platform/portable/gdi/gdi_objects.h"

namespace {

namespace fs = std::filesystem;

const HINSTANCE INSTANCE = reinterpret_cast<HINSTANCE>(0x400000);

std::vector<char> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RGBQUAD Entry(const Palette& p, int i) {
  RGBQUAD c{};
  p.Get(i, c);
  return c;
}

struct FreshPalette : Palette {
  FreshPalette() : Palette(256) { PaletteMaker::MakePalette(*this); }
};

// The back image's bitmap, where the caption is drawn and the window is painted from.
const portable::Bitmap& BackImage() {
  return *portable::AsDeviceContext(TheImage.GetMemoryDC())->bitmap;
}

int FrontIndex(int x, int y) {
  int index = -1;
  TheImage.GetPixel(x, y, index);
  return index;
}

// Pattern `number` as it looks without a caption, drawn into an image of its own.
struct PatternImage : Graph {
  explicit PatternImage(int number) {
    Initialize(8, 320, 240);
    GeneratePattern(number, this);
  }
};

// The back image must equal `picture` with `caption` drawn at (1, 1), pixel for pixel.
void ExpectCaptionOver(Graph& picture, const char* caption) {
  Graph expected;
  expected.Initialize(8, 320, 240);
  expected.Copy(picture);
  FreshPalette palette;
  expected.SetPalette(palette);
  TextOutA(expected.GetMemoryDC(), 1, 1, caption, static_cast<int>(std::strlen(caption)));
  const portable::Bitmap& back = BackImage();
  const portable::Bitmap& want = *portable::AsDeviceContext(expected.GetMemoryDC())->bitmap;
  int differing = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) differing += back.Row(y)[x] != want.Row(y)[x];
  }
  EXPECT_EQ(differing, 0) << "back image against \"" << caption << "\"";
}

void ExpectFrontShows(Graph& picture) {
  int differing = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      int index = 0;
      picture.GetPixel(x, y, index);
      differing += FrontIndex(x, y) != index;
    }
  }
  EXPECT_EQ(differing, 0);
}

class ShowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    renders =
        fs::temp_directory_path() / ("show_controller_test_renders_" + std::to_string(::getpid()));
    const std::string command =
        std::string(TINTFLUX_RENDER) + " --presses 45 '" + renders.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() { fs::remove_all(renders); }

  void SetUp() override {
    // Every run starts as the program does: pattern 0, the stream from its seed.
    CurrentPattern = 0;
    ResetRandom();
    display = &portable::UseHeadlessDisplay();
    folder = fs::temp_directory_path() /
             ("show_controller_test_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    picture = (folder / "tintflux.bmp").string();
    PicturePath = picture.c_str();
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs WinMain; `step` is called whenever the program waits, with the window (null if none),
  // and returns false to close it.
  int RunShow(const std::function<bool(HWND)>& step) {
    display->SetIdleHandler([&] {
      HWND window = FindWindowA("WEaaaa", nullptr);
      if (window == nullptr) return;
      if (!step(window)) {
        portable::HeadlessWindow::Of(window)->RequestClose();
        return;
      }
      display->AdvanceClock(10);
    });
    return WinMain(INSTANCE, nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
  }

  // Timer ticks so far: each paints the window once, and nothing else does after the first wait.
  int Ticks(HWND window) {
    const int changes = portable::HeadlessWindow::Of(window)->Changes();
    if (changesBeforeFirstTick < 0) changesBeforeFirstTick = changes;
    return changes - changesBeforeFirstTick;
  }

  static std::vector<char> Render(int press) {
    char name[32];
    std::snprintf(name, sizeof name, "press-%03d.bmp", press);
    return ReadFile(renders / name);
  }

  static fs::path renders;
  portable::HeadlessDisplay* display = nullptr;
  int changesBeforeFirstTick = -1;
  fs::path folder;
  std::string picture;
};

fs::path ShowTest::renders;

}  // namespace

TEST_F(ShowTest, StartsOnPatternZeroWithTheCaptionInTheBackImageOnly) {
  bool checked = false;
  EXPECT_EQ(RunShow([&](HWND) {
              PatternImage zero(0);
              ExpectCaptionOver(zero, "# 0 - Press any key for next image");
              ExpectFrontShows(zero);
              checked = true;
              return false;
            }),
            0);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(fs::exists(picture)) << "nothing is saved before the first key";
}

TEST_F(ShowTest, TicksRotateRedDownAndGreenUpUntilThePaletteReturns) {
  FreshPalette fresh;
  std::vector<int> checkedAt;
  RunShow([&](HWND window) -> bool {
    const int n = Ticks(window);
    if (n == 1 || n == 7 || n == 255 || n == 256) {
      Palette front(256);
      TheImage.GetPalette(front);
      int wrong = 0;
      for (int i = 0; i < 256; ++i) {
        const RGBQUAD now = Entry(front, i);
        wrong += now.rgbRed != Entry(fresh, (i + n) % 256).rgbRed;
        wrong += now.rgbGreen != Entry(fresh, (i - n + 512) % 256).rgbGreen;
        wrong += now.rgbBlue != Entry(fresh, i).rgbBlue;
      }
      EXPECT_EQ(wrong, 0) << "after " << n << " ticks";
      checkedAt.push_back(n);
    }
    return n < 256;
  });
  EXPECT_EQ(checkedAt, (std::vector<int>{1, 7, 255, 256}));
}

TEST_F(ShowTest, EveryTickPaintsTheBackImageThroughItsTable) {
  int checked = 0;
  RunShow([&](HWND window) -> bool {
    portable::HeadlessWindow& shown = *portable::HeadlessWindow::Of(window);
    if (Ticks(window) == 0) return true;
    if (Ticks(window) == 5) shown.TypeCharacter('k');  // the picture changes in between
    RGBQUAD table[256]{};
    EXPECT_EQ(GetDIBColorTable(TheImage.GetMemoryDC(), 0, 256, table), 256u);
    const portable::Bitmap& back = BackImage();
    int differing = 0;
    for (int y = 0; y < 239; ++y) {
      for (int x = 0; x < 319; ++x) {
        differing += shown.PixelAt(x, y) != portable::ToPixel(table[back.Row(y)[x]]);
      }
    }
    EXPECT_EQ(differing, 0) << "tick " << Ticks(window);
    ++checked;
    return Ticks(window) < 12;
  });
  EXPECT_GE(checked, 12);
  EXPECT_EQ(CurrentPattern, 1);
}

// As a Windows window does: the class's white brush fills the grown client area and each tick
// draws the picture at the top-left; minimized, the show goes on unseen.
TEST_F(ShowTest, GrownWindowShowsThePictureAtTheTopLeftOnWhite) {
  struct Step {
    portable::WindowState state;
    int width;
    int height;
  };
  const std::vector<Step> steps{{portable::WindowState::Maximized, 1024, 749},
                                {portable::WindowState::Restored, 500, 400},
                                {portable::WindowState::Minimized, 500, 400},
                                {portable::WindowState::Restored, 500, 400}};
  std::size_t next = 0;
  int waits = 0;
  int checked = 0;
  int changesWhenMinimized = 0;
  Palette paletteWhenMinimized(256);
  RunShow([&](HWND window) -> bool {
    portable::HeadlessWindow& shown = *portable::HeadlessWindow::Of(window);
    if (++waits % 5 != 0) return true;  // a few ticks between the user's steps
    if (shown.Minimized()) {
      EXPECT_EQ(shown.Changes(), changesWhenMinimized) << "nothing is drawn while minimized";
      Palette now(256);
      TheImage.GetPalette(now);
      int moved = 0;
      for (int i = 0; i < 256; ++i)
        moved += Entry(now, i).rgbRed != Entry(paletteWhenMinimized, i).rgbRed;
      EXPECT_GT(moved, 0) << "the colours cycle on unseen";
    } else if (next > 0) {
      RGBQUAD table[256]{};
      GetDIBColorTable(TheImage.GetMemoryDC(), 0, 256, table);
      const portable::Bitmap& back = BackImage();
      int differing = 0;
      for (int y = 0; y < shown.Height(); ++y) {
        for (int x = 0; x < shown.Width(); ++x) {
          const std::uint32_t expected =
              x < 319 && y < 239 ? portable::ToPixel(table[back.Row(y)[x]]) : 0xFFFFFF;
          differing += shown.PixelAt(x, y) != expected;
        }
      }
      EXPECT_EQ(differing, 0) << "after step " << next;
      EXPECT_EQ(shown.Width(), steps[next - 1].width);
      ++checked;
    }
    if (next == steps.size()) return false;
    const Step& step = steps[next++];
    shown.ChangeState(step.state, step.width, step.height);
    changesWhenMinimized = shown.Changes();
    TheImage.GetPalette(paletteWhenMinimized);
    return true;
  });
  EXPECT_EQ(checked, 3);
  EXPECT_EQ(CurrentPattern, 0);
}

TEST_F(ShowTest, EveryKeySavesTheNextPatternAsTheRendererDoes) {
  int presses = 0;
  bool sawLastCaption = false;
  EXPECT_EQ(RunShow([&](HWND window) {
              if (presses > 0) {
                EXPECT_EQ(ReadFile(picture), Render(presses)) << "press " << presses;
                EXPECT_EQ(CurrentPattern, presses % 44);
              }
              if (presses == 43) {
                PatternImage last(43);
                // Pattern 43 draws nothing random, so an image of its own is the same picture.
                ExpectCaptionOver(last, "#43 - Press any key for next image");
                sawLastCaption = true;
              }
              if (presses == 44) {
                PatternImage zero(0);
                ExpectCaptionOver(zero, "# 0 - Press any key for next image");
              }
              if (presses == 45) return false;
              portable::HeadlessWindow::Of(window)->TypeCharacter(presses % 2 ? 13 : 'x');
              ++presses;
              return true;
            }),
            0);
  EXPECT_TRUE(sawLastCaption);
  EXPECT_EQ(presses, 45);
}

// Each run of failures is said once, with the reason; the show goes on and the exit code stays.
TEST_F(ShowTest, AFailedSaveIsSaidOnceUntilASaveSucceeds) {
  const fs::path inner = folder / "pictures";
  const std::string target = (inner / "tintflux.bmp").string();
  PicturePath = target.c_str();
  // What the folder looks like before each press.
  const std::vector<std::function<void()>> before = {
      [] {},                                 // no folder: fails
      [] {},                                 // still none: fails, said no more
      [&] { fs::create_directory(inner); },  // saved
      [&] {
        fs::remove(target);
        fs::create_directory(target);
      },                            // a folder in the way: fails again
      [] {},                        // still in the way
      [&] { fs::remove(target); },  // saved
  };
  testing::internal::CaptureStderr();
  std::size_t presses = 0;
  const int result = RunShow([&](HWND window) {
    if (presses == before.size()) return false;
    before[presses]();
    portable::HeadlessWindow::Of(window)->TypeCharacter('s');
    ++presses;
    return true;
  });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tintflux: cannot save the picture to " +
                                                        target +
                                                        ": No such file or directory\n"
                                                        "tintflux: cannot save the picture to " +
                                                        target + ": Is a directory\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(CurrentPattern, 6);
  EXPECT_EQ(ReadFile(target), Render(6));
}

TEST_F(ShowTest, AThrownMessageReachesStandardErrorUnchanged) {
  // A process holds only so many graphics objects: with all of them taken, the picture gets no
  // pixel block and drawing the first pattern throws.
  std::vector<HBITMAP> held;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  for (HBITMAP b; (b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));) {
    held.push_back(b);
  }
  testing::internal::CaptureStderr();
  const int result = RunShow([](HWND) { return false; });
  const std::string error = testing::internal::GetCapturedStderr();
  for (HBITMAP b : held) DeleteObject(b);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(error, "bits pointer is NULL in Graph::SetPixel(...)");
  EXPECT_EQ(FindWindowA("WEaaaa", nullptr), nullptr) << "the window went with the engine";
}

TEST_F(ShowTest, AnythingElseThrownIsAnUnknownException) {
  testing::internal::CaptureStderr();
  const int result = RunShow([](HWND) -> bool { throw 42; });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown exception!\n");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(FindWindowA("WEaaaa", nullptr), nullptr);
}

TEST_F(ShowTest, WithoutRoomForTheWindowTheShowEndsAtOnce) {
  display->SetScreenSize(1024, 239);
  int waits = 0;
  EXPECT_EQ(RunShow([&](HWND) { return ++waits < 100; }), 0);
  EXPECT_EQ(waits, 0);
  PatternImage zero(0);
  ExpectFrontShows(zero);
}
