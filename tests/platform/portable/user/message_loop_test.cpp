// The message loop on the headless display, whose clock moves only when the test moves it: the
// timer's exact ticks, waiting, and input from the display. What every implementation of these
// services does is in api/message_api_test.cpp.
#include <gtest/gtest.h>

#include <vector>

#include "platform/api/recording_window.h"
#include "platform/portable/drivers/headless/headless_display.h"
#include "platform/win32.h"

namespace {

constexpr UINT APP_MESSAGE = 0x0400;  // WM_USER

class HeadlessMessageLoopTest : public ::testing::Test {
 protected:
  RecordingWindows windows;
};

TEST_F(HeadlessMessageLoopTest, TimerTicksOncePerPeriodOfTheClock) {
  HWND window = windows.Create();
  EXPECT_NE(SetTimer(window, 0, 10, nullptr), 0u) << "identifier 0 still gives a non-zero result";
  int waits = 0;
  windows.display.SetIdleHandler([&] {
    ++waits;
    windows.display.AdvanceClock(5);
  });
  for (int tick = 1; tick <= 5; ++tick) {
    MSG msg = NextMessage(window);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(msg.time, static_cast<DWORD>(10 * tick));
  }
  EXPECT_EQ(waits, 10) << "two waits of 5 ms for every 10 ms tick";
}

TEST_F(HeadlessMessageLoopTest, LateTimerGivesOneTickNotOneForEveryPeriodMissed) {
  HWND window = windows.Create();
  SetTimer(window, 7, 10, nullptr);
  windows.display.AdvanceClock(35);
  EXPECT_EQ(NextMessage(window).message, static_cast<UINT>(WM_TIMER));

  int waits = 0;
  windows.display.SetIdleHandler([&] {
    ++waits;
    windows.display.AdvanceClock(1);
  });
  MSG msg = NextMessage(window);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.time, 45u) << "a period after the late tick";
  EXPECT_EQ(waits, 10);
}

TEST_F(HeadlessMessageLoopTest, WithoutAnIdleHandlerTheClockJumpsToTheNextTimer) {
  HWND window = windows.Create();
  SetTimer(window, 1, 250, nullptr);
  MSG msg = NextMessage(window);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(windows.display.NowMs(), 250u);
}

TEST_F(HeadlessMessageLoopTest, TypedCharactersAndCloseRequestsArriveAsMessages) {
  HWND window = windows.Create();
  portable::HeadlessWindow& shown = *portable::HeadlessWindow::Of(window);
  int waits = 0;
  windows.display.SetIdleHandler([&] {
    if (++waits == 1) {
      shown.TypeCharacter('a');
      shown.TypeCharacter(27);
    } else {
      shown.RequestClose();
    }
  });
  MSG msg = NextMessage(window);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
  EXPECT_EQ(NextMessage(window).wParam, 27u);
  EXPECT_EQ(NextMessage(window).message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(waits, 2);
}

TEST_F(HeadlessMessageLoopTest, WindowDestroyedWhileWaitingEndsTheWait) {
  HWND window = windows.Create();
  windows.display.SetIdleHandler([&] { DestroyWindow(window); });
  MSG msg{};
  EXPECT_EQ(GetMessageA(&msg, window, 0, 0), -1);
}

TEST(HeadlessDisplayDeathTest, WaitWithNothingThatCouldEverArriveStopsTheProcess) {
  EXPECT_DEATH(
      {
        RecordingWindows windows;
        MSG msg{};
        GetMessageA(&msg, windows.Create(), 0, 0);
      },
      "would wait forever");
}

}  // namespace
