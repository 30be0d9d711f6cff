// The message loop on the headless display, whose clock moves only when the test moves it: the
// timer's exact ticks, waiting, and input from the display. What every implementation of these
// services does is in api/message_api_test.cpp.
#include <gtest/gtest.h>

#include <vector>

#include "platform/api/recording_window.h"
#include "platform/portable/drivers/headless/headless_display.h"
#include "platform/win32.h"

namespace {

// Sets timers and feeds input to a window on the headless display, then pulls messages and checks
// their kind, their time and how often the loop had to wait. When no message is ready, the wait
// runs the display's idle handler, which moves the clock, supplies input or destroys the window. A
// test that uses a handler therefore installs it before the call that has to wait. The fixture
// builds a new RecordingWindows for each test, so clock readings count from 0.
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

// The layer sleeps on purpose (once per refresh, or for long while nothing can be seen): each
// tick due since comes as its own WM_TIMER, one after another without waiting, then the timer is
// back on its period.
TEST_F(HeadlessMessageLoopTest, LateTimerGivesEveryTickDueSinceThenKeepsItsPeriod) {
  HWND window = windows.Create();
  SetTimer(window, 7, 10, nullptr);
  windows.display.AdvanceClock(35);
  int waits = 0;
  windows.display.SetIdleHandler([&] {
    ++waits;
    windows.display.AdvanceClock(1);
  });
  for (int tick = 1; tick <= 3; ++tick) {
    EXPECT_EQ(NextMessage(window).message, static_cast<UINT>(WM_TIMER)) << "tick " << tick;
  }
  EXPECT_EQ(waits, 0) << "the three ticks due at 10, 20 and 30 ms come without a wait";
  EXPECT_EQ(NextMessage(window).time, 40u) << "the fourth is due at 40 ms, on the timer's grid";
  EXPECT_EQ(waits, 5);
}

TEST_F(HeadlessMessageLoopTest, CaughtUpTicksComeAfterPostedMessagesOnePendingPerTimer) {
  HWND window = windows.Create();
  SetTimer(window, 1, 10, nullptr);
  SetTimer(window, 2, 30, nullptr);
  windows.display.AdvanceClock(60);
  PostMessageA(window, APP_MESSAGE, 0, 0);
  EXPECT_EQ(NextMessage(window).message, APP_MESSAGE) << "a posted message goes before any tick";

  std::vector<WPARAM> ticks;
  for (int i = 0; i < 8; ++i) {
    const MSG msg = NextMessage(window);
    ASSERT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    ticks.push_back(msg.wParam);
    if (i == 2) {
      PostMessageA(window, APP_MESSAGE, 0, 0);
      EXPECT_EQ(NextMessage(window).message, APP_MESSAGE) << "and between two ticks";
    }
  }
  // Oldest due first: 1@10 1@20 1@30 2@30 1@40 1@50 1@60 2@60.
  EXPECT_EQ(ticks, (std::vector<WPARAM>{1, 1, 1, 2, 1, 1, 1, 2}));
}

// A machine suspended for an hour: a second of ticks is replayed, the rest is dropped, and the
// timer keeps its phase.
TEST_F(HeadlessMessageLoopTest, AVeryLongStallReplaysOnlyTheLastSecondOfTicks) {
  HWND window = windows.Create();
  SetTimer(window, 1, 10, nullptr);
  windows.display.AdvanceClock(3'600'005);
  bool waited = false;
  windows.display.SetIdleHandler([&] {
    waited = true;
    windows.display.AdvanceClock(1);
  });
  int caughtUp = 0;
  MSG msg{};
  while (!waited) {
    msg = NextMessage(window);
    ASSERT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    if (!waited) ++caughtUp;
  }
  EXPECT_EQ(caughtUp, 100) << "the ticks due from 3,599,010 to 3,600,000 ms, without a wait";
  EXPECT_EQ(msg.time, 3'600'010u) << "then the next on the timer's 10 ms grid";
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
  // The statement runs in a child process, so the windows are created inside it and the abort
  // leaves the test program running.
  EXPECT_DEATH(
      {
        RecordingWindows windows;
        MSG msg{};
        GetMessageA(&msg, windows.Create(), 0, 0);
      },
      "would wait forever");
}

}  // namespace
