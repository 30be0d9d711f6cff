// The show as a screensaver runs it, on the headless display: WinMain on the test's thread, the
// display's idle handler passing the time 10 ms a wait.
#include "screensaver/screensaver_show.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/show_controller.h"
#include "patterns/pattern_generator.h"
#include "patterns/random_source.h"
#include "platform/portable/drivers/headless/headless_display.h"
#include "platform/portable/gdi/gdi_objects.h"
#include "window/window_engine.h"

namespace {

const HINSTANCE INSTANCE = reinterpret_cast<HINSTANCE>(0x400000);
constexpr std::uint64_t STEP_MS = 10;

// Pixels of the back image, where the caption would be drawn, that differ from pattern `number`.
int BackDifferingFromPattern(int number) {
  // The pattern is generated afresh into its own 320 x 240 Graph and compared index by index with
  // the back image's bitmap; 0 means all 76,800 pixels agree.
  Graph pattern;
  pattern.Initialize(8, 320, 240);
  GeneratePattern(number, &pattern);
  const portable::Bitmap& back = *portable::AsDeviceContext(TheImage.GetMemoryDC())->bitmap;
  int differing = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      int index = 0;
      pattern.GetPixel(x, y, index);
      differing += back.Row(y)[x] != index;
    }
  }
  return differing;
}

// Written by the hook given to ShowAsScreensaver and cleared in SetUp, so a value in it comes from
// the current test's window.
HWND placedWindow = nullptr;
void RememberWindow(WindowEngine& engine) { placedWindow = engine.GetHwnd(); }

// The show works on globals that outlive a test, so SetUp restarts the pattern number and the
// random sequence, and TearDown resets the settings before the next test.
class ScreensaverShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentPattern = 0;
    ResetRandom();
    placedWindow = nullptr;
    display = &portable::UseHeadlessDisplay();
  }
  void TearDown() override {
    PicturePath = nullptr;
    ShowCaption = true;
    WindowMade = nullptr;
  }

  // Runs WinMain; `step` is called at every wait with the time passed, and returns false to close
  // the window.
  int Run(const std::function<bool(HWND, std::uint64_t)>& step) {
    std::uint64_t now = 0;
    display->SetIdleHandler([&] {
      HWND window = FindWindowA("WEaaaa", nullptr);
      if (window == nullptr) return;
      // Asked before the clock moves, so the first step sees 0 and a step that returns false
      // closes the window without another 10 ms passing. `now` counts just these waits, not time a
      // step adds to the clock itself.
      if (!step(window, now)) {
        portable::HeadlessWindow::Of(window)->RequestClose();
        return;
      }
      display->AdvanceClock(STEP_MS);
      now += STEP_MS;
    });
    return WinMain(INSTANCE, nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
  }

  portable::HeadlessDisplay* display = nullptr;
};

TEST_F(ScreensaverShowTest, NextPatternOnItsClockEachWithoutCaptionKeysChangeNothing) {
  ShowAsScreensaver(2, RememberWindow);
  EXPECT_EQ(PicturePath, nullptr) << "a screensaver keeps no files";
  std::vector<int> patternsSeen;
  EXPECT_EQ(Run([&](HWND window, std::uint64_t now) {
              if (now == 0) {
                EXPECT_EQ(placedWindow, window);
              }
              if (now == 1000) portable::HeadlessWindow::Of(window)->TypeCharacter('k');
              // Sampling at 500, 1500 and so on up to 6500 ms stays clear of the changes at 2000,
              // 4000 and 6000 ms. The last sample is taken before the step returns false, which
              // makes seven.
              if (now % 1000 == 500) {
                patternsSeen.push_back(CurrentPattern);
                EXPECT_EQ(BackDifferingFromPattern(CurrentPattern), 0) << "at " << now << " ms";
              }
              return now < 6500;
            }),
            0);
  EXPECT_EQ(patternsSeen, (std::vector<int>{0, 0, 1, 1, 2, 2, 3}));
}

TEST_F(ScreensaverShowTest, AfterAStallOneNextPatternNotOneForEveryPeriodMissed) {
  ShowAsScreensaver(20, nullptr);
  std::vector<int> patternsSeen;
  EXPECT_EQ(Run([&](HWND, std::uint64_t now) {
              // The jump spans three periods of 20 s. Pattern 1 rather than 3 shows that they
              // count once, and the look at 1000 ms would catch further changes arriving late.
              if (now == 100) display->AdvanceClock(65000);  // a suspended machine
              if (now == 200 || now == 1000) patternsSeen.push_back(CurrentPattern);
              return now < 1000;
            }),
            0);
  EXPECT_EQ(patternsSeen, (std::vector<int>{1, 1}));
}

TEST_F(ScreensaverShowTest, NoClockKeepsTheFirstPattern) {
  ShowAsScreensaver(0, nullptr);
  // 30 s is longer than the 20 s default, so a 0 mistaken for a missing setting would show as a
  // changed pattern.
  EXPECT_EQ(Run([&](HWND, std::uint64_t now) { return now < 30000; }), 0);
  EXPECT_EQ(CurrentPattern, 0);
  EXPECT_EQ(BackDifferingFromPattern(0), 0);
}

}  // namespace
