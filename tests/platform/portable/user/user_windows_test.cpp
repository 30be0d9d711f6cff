// Windows on our own layer as the headless display shows them: where the frame puts the client
// area, windows of another running copy, the metrics of the display's usable area, and what the
// user's resizing, maximizing, minimizing, restoring and covering sends. What every implementation
// of these services does is in api/window_api_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/api/recording_window.h"
#include "platform/portable/drivers/headless/headless_display.h"
#include "platform/win32.h"

namespace {

// Our frame for WS_OVERLAPPEDWINDOW: a sizing border of 4 and a caption of 19 above the client.
constexpr int BORDER = 4;
constexpr int CAPTION = 19;

class UserWindowsTest : public ::testing::Test {
 protected:
  RecordingWindows windows;
};

TEST_F(UserWindowsTest, ClientAreaIsWhatTheDefaultNcCalcSizeLeavesInsideTheFrame) {
  HWND window = windows.Create(WS_OVERLAPPEDWINDOW, 100, 50, 327, 266);
  const portable::WindowPlacement& placement = portable::HeadlessWindow::Of(window)->Placement();
  EXPECT_EQ(placement.outer.left, 100);
  EXPECT_EQ(placement.outer.bottom, 50 + 266);
  EXPECT_EQ(placement.client.left, 100 + BORDER);
  EXPECT_EQ(placement.client.top, 50 + BORDER + CAPTION);
  EXPECT_EQ(placement.client.right - placement.client.left, 319);
  EXPECT_EQ(placement.client.bottom - placement.client.top, 239);
}

TEST_F(UserWindowsTest, ClassOfAnotherRunningCopyIsFoundAndCannotBeCreatedHere) {
  windows.display.SetClassHeldElsewhere(windows.className, true);
  HWND other = FindWindowA(windows.className.c_str(), nullptr);
  EXPECT_NE(other, nullptr);
  EXPECT_FALSE(PostMessageA(other, WM_CLOSE, 0, 0)) << "it is not a window of this process";
  EXPECT_EQ(windows.Create(), nullptr);

  windows.display.SetClassHeldElsewhere(windows.className, false);
  EXPECT_EQ(FindWindowA(windows.className.c_str(), nullptr), nullptr);
  EXPECT_NE(windows.Create(), nullptr);
}

TEST(GetSystemMetrics, FullScreenClientAreaIsTheUsableAreaLessACaption) {
  portable::UseHeadlessDisplay().SetScreenSize(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 600 - CAPTION);
}

// The user resizing, maximizing, minimizing and restoring a shown window of 319 x 239.
struct StateChange {
  UINT classStyle;
  portable::WindowState state;
  int width;
  int height;
  WPARAM sizeKind;    // WM_SIZE's wParam
  LPARAM sizeLParam;  // and its lParam
  bool repainted;     // the class brush fills the whole client area again
};

TEST(WindowStateTest, WmSizeAndARepaintWhereWindowsRepaints) {
  constexpr UINT REDRAW = CS_HREDRAW | CS_VREDRAW;
  using portable::WindowState;
  const std::vector<StateChange> cases{
      {REDRAW, WindowState::Maximized, 1024, 749, SIZE_MAXIMIZED, (749 << 16) | 1024, true},
      {REDRAW, WindowState::Restored, 200, 239, SIZE_RESTORED, (239 << 16) | 200, true},
      {0, WindowState::Restored, 200, 100, SIZE_RESTORED, (100 << 16) | 200, false},
      {0, WindowState::Restored, 320, 239, SIZE_RESTORED, (239 << 16) | 320, true},
      {CS_VREDRAW, WindowState::Restored, 200, 239, SIZE_RESTORED, (239 << 16) | 200, false},
      {CS_VREDRAW, WindowState::Restored, 319, 200, SIZE_RESTORED, (200 << 16) | 319, true},
      {REDRAW, WindowState::Minimized, 319, 239, SIZE_MINIMIZED, 0, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const StateChange& c = cases[i];
    RecordingWindows windows(c.classStyle, "." + std::to_string(i));
    HWND window = windows.Create();
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    portable::HeadlessWindow& shown = *portable::HeadlessWindow::Of(window);
    std::fill_n(shown.Pixels(), shown.Width() * shown.Height(), 0x123456);  // the program's
    windows.received.clear();

    shown.ChangeState(c.state, c.width, c.height);
    UpdateWindow(window);
    ASSERT_GE(windows.received.size(), 1u);
    const ReceivedMessage& size = windows.received[0];
    EXPECT_EQ(size.message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(size.wparam, c.sizeKind) << c.width << " x " << c.height;
    EXPECT_EQ(size.lparam, c.sizeLParam) << c.width << " x " << c.height;
    EXPECT_EQ(windows.Count(WM_ERASEBKGND), c.repainted ? 1 : 0) << c.width << " x " << c.height;
    if (c.repainted) {
      EXPECT_EQ(shown.Width(), c.width);
      EXPECT_EQ(shown.PixelAt(0, 0), 0xFFFFFFu);
      EXPECT_EQ(shown.PixelAt(c.width - 1, c.height - 1), 0xFFFFFFu);
    }
  }
}

TEST(WindowStateTest, RestoredFromMinimizedItIsRepainted) {
  RecordingWindows windows(CS_HREDRAW | CS_VREDRAW);
  HWND window = windows.Create();
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  portable::HeadlessWindow& shown = *portable::HeadlessWindow::Of(window);
  shown.ChangeState(portable::WindowState::Minimized, 319, 239);
  UpdateWindow(window);
  EXPECT_EQ(windows.Count(WM_ERASEBKGND), 1) << "only when it was first shown";
  shown.ChangeState(portable::WindowState::Restored, 319, 239);
  UpdateWindow(window);
  EXPECT_EQ(windows.Count(WM_ERASEBKGND), 2);
  EXPECT_EQ(windows.received[windows.received.size() - 3].wparam, SIZE_RESTORED);
}

TEST(WindowStateTest, UncoveredItIsRepaintedAsWhenRestored) {
  RecordingWindows windows;
  HWND window = windows.Create();
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  portable::HeadlessWindow& shown = *portable::HeadlessWindow::Of(window);
  shown.SetCovered(true);
  shown.Pixels()[0] = 0;  // a picture drawn before it was covered
  UpdateWindow(window);
  EXPECT_EQ(windows.Count(WM_ERASEBKGND), 1) << "only when it was first shown";
  shown.SetCovered(false);
  UpdateWindow(window);
  EXPECT_EQ(windows.Count(WM_ERASEBKGND), 2);
  EXPECT_EQ(shown.PixelAt(0, 0), 0xFFFFFFu);
}

}  // namespace
