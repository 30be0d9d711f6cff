// Windows on our own layer as the headless display shows them: where the frame puts the client
// area, windows of another running copy, and the metrics of the display's usable area. What
// every implementation of these services does is in api/window_api_test.cpp.
#include <gtest/gtest.h>

#include "platform/api/recording_window.h"
#include "platform/portable/headless/headless_display.h"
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

}  // namespace
