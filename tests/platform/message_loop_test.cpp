// The message loop's services on the headless display, whose clock moves only when the test
// moves it: fetching in order and by window, WM_PAINT and WM_TIMER made only when nothing else
// waits, coalesced timer ticks, input from the display, dispatch.
#include <gtest/gtest.h>

#include <vector>

#include "platform/portable/headless/headless_display.h"
#include "platform/recording_window.h"
#include "platform/win32.h"

namespace {

constexpr UINT APP_MESSAGE = 0x0400;  // WM_USER

// The tests count on the clock standing at 0 when they begin, since they check ticks against
// absolute times such as 10, 20 or 45 ms.
class MessageLoopTest : public ::testing::Test {
 protected:
  // The next message for `window`; the idle handler, if any, runs whenever it would wait.
  MSG Next(HWND window) {
    MSG msg{};
    // GetMessageA returns 0 for WM_QUIT and -1 on an error, so both fail here; tests that expect
    // either one call GetMessageA themselves.
    EXPECT_EQ(GetMessageA(&msg, window, 0, 0), TRUE);
    return msg;
  }

  RecordingWindows windows;
};

TEST_F(MessageLoopTest, PostedMessagesComeInOrderAndOnlyForTheGivenWindow) {
  HWND first = windows.Create();
  HWND second = windows.Create();
  // The other window's message goes in first, so Next(first) has to pass over an older entry and
  // can't just take the front of the queue.
  PostMessageA(second, APP_MESSAGE, 1, 0);
  PostMessageA(first, APP_MESSAGE, 2, 20);
  PostMessageA(first, WM_CHAR, 3, 0);

  MSG msg = Next(first);
  EXPECT_EQ(msg.hwnd, first);
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_EQ(msg.lParam, 20);
  EXPECT_EQ(Next(first).wParam, 3u);
  EXPECT_EQ(Next(nullptr).wParam, 1u) << "the other window's message is still there";
}

TEST_F(MessageLoopTest, MessageRangeFilterLeavesOtherMessagesQueued) {
  HWND window = windows.Create();
  PostMessageA(window, APP_MESSAGE, 0, 0);
  PostMessageA(window, WM_CHAR, 0, 0);
  MSG msg{};
  // The same value as lowest and highest lets only WM_CHAR through, although APP_MESSAGE has
  // waited longer.
  ASSERT_EQ(GetMessageA(&msg, window, WM_CHAR, WM_CHAR), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(Next(window).message, APP_MESSAGE);
}

TEST_F(MessageLoopTest, QuitMessageEndsTheLoopAndDispatchReachesTheProcedure) {
  HWND window = windows.Create();
  PostMessageA(window, APP_MESSAGE, 9, 0);
  PostMessageA(window, WM_QUIT, 0, 0);
  MSG msg = Next(window);
  // Forget what the window received up to now, so that the count of one covers only
  // DispatchMessageA.
  windows.received.clear();
  DispatchMessageA(&msg);
  ASSERT_EQ(windows.received.size(), 1u);
  EXPECT_EQ(windows.received[0].message, APP_MESSAGE);
  EXPECT_EQ(windows.received[0].wparam, 9u);
  EXPECT_EQ(GetMessageA(&msg, window, 0, 0), FALSE);
}

TEST_F(MessageLoopTest, TimerTicksOncePerPeriodOfTheClock) {
  HWND window = windows.Create();
  EXPECT_NE(SetTimer(window, 0, 10, nullptr), 0u) << "identifier 0 still gives a non-zero result";
  int waits = 0;
  // Tick 1 is due at 10 ms: the first wait brings the clock to 5, the second to 10, and Next
  // returns. Five ticks therefore make ten waits.
  windows.display.SetIdleHandler([&] {
    ++waits;
    windows.display.AdvanceClock(5);
  });
  for (int tick = 1; tick <= 5; ++tick) {
    MSG msg = Next(window);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(msg.time, static_cast<DWORD>(10 * tick));
  }
  EXPECT_EQ(waits, 10) << "two waits of 5 ms for every 10 ms tick";
}

TEST_F(MessageLoopTest, LateTimerGivesOneTickNotOneForEveryPeriodMissed) {
  HWND window = windows.Create();
  SetTimer(window, 7, 10, nullptr);
  // By 35 ms the ticks for 10, 20 and 30 have all come due, yet one message answers them. The next
  // falls at 35 + 10 = 45, not at 40, which takes ten waits of 1 ms.
  windows.display.AdvanceClock(35);
  EXPECT_EQ(Next(window).message, static_cast<UINT>(WM_TIMER));

  int waits = 0;
  windows.display.SetIdleHandler([&] {
    ++waits;
    windows.display.AdvanceClock(1);
  });
  MSG msg = Next(window);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.time, 45u) << "a period after the late tick";
  EXPECT_EQ(waits, 10);
}

TEST_F(MessageLoopTest, TimerWaitsForPostedMessagesAndPaint) {
  HWND window = windows.Create();
  SetTimer(window, 1, 10, nullptr);
  // The timer is overdue before the window is shown or the message posted, so it comes last
  // because of its rank and not its age.
  windows.display.AdvanceClock(20);
  ShowWindow(window, SW_SHOW);
  PostMessageA(window, APP_MESSAGE, 0, 0);
  EXPECT_EQ(Next(window).message, APP_MESSAGE);
  const MSG paint = Next(window);
  EXPECT_EQ(paint.message, static_cast<UINT>(WM_PAINT));
  DispatchMessageA(&paint);  // the default handling validates the window
  // An area left invalid would give WM_PAINT again, ahead of the timer.
  EXPECT_EQ(Next(window).message, static_cast<UINT>(WM_TIMER));
}

TEST_F(MessageLoopTest, WithoutAnIdleHandlerTheClockJumpsToTheNextTimer) {
  HWND window = windows.Create();
  SetTimer(window, 1, 250, nullptr);
  MSG msg = Next(window);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(windows.display.NowMs(), 250u);
}

TEST_F(MessageLoopTest, KilledOrReplacedTimerTicksNoMore) {
  HWND window = windows.Create();
  SetTimer(window, 1, 10, nullptr);
  SetTimer(window, 2, 30, nullptr);
  SetTimer(window, 2, 20, nullptr);  // replaces the first timer 2
  EXPECT_TRUE(KillTimer(window, 1));
  EXPECT_FALSE(KillTimer(window, 1));
  // The killed timer would have come at 10 and timer 2 with its first period at 30, so a tick at
  // 20 can only be from the replacement.
  MSG msg = Next(window);
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_EQ(msg.time, 20u);
}

TEST_F(MessageLoopTest, DispatchedTimerMessageCallsItsCallback) {
  // Static, because only a lambda without captures converts to the plain function pointer SetTimer
  // takes. It outlives a single run of the test, hence the clear.
  static std::vector<UINT_PTR> called;
  called.clear();
  HWND window = windows.Create();
  SetTimer(window, 4, 10, [](HWND, UINT, UINT_PTR id, DWORD) { called.push_back(id); });
  MSG msg = Next(window);
  windows.received.clear();
  DispatchMessageA(&msg);
  EXPECT_EQ(called, std::vector<UINT_PTR>{4});
  EXPECT_TRUE(windows.received.empty()) << "the callback takes the place of the procedure";
}

TEST_F(MessageLoopTest, TypedCharactersAndCloseRequestsArriveAsMessages) {
  HWND window = windows.Create();
  portable::HeadlessWindow& shown = *portable::HeadlessWindow::Of(window);
  int waits = 0;
  // The first wait queues both characters, so the second Next returns without waiting. Only the
  // third Next waits again and gets the close request: two waits for three messages.
  windows.display.SetIdleHandler([&] {
    if (++waits == 1) {
      shown.TypeCharacter('a');
      shown.TypeCharacter(27);
    } else {
      shown.RequestClose();
    }
  });
  MSG msg = Next(window);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
  EXPECT_EQ(Next(window).wParam, 27u);
  EXPECT_EQ(Next(window).message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(waits, 2);
}

TEST_F(MessageLoopTest, WindowDestroyedWhileWaitingEndsTheWait) {
  HWND window = windows.Create();
  // The window being waited on goes away during the wait, and the result is -1, neither a message
  // nor the end of the loop. A loop that tests only for non-zero would take it for a message.
  windows.display.SetIdleHandler([&] { DestroyWindow(window); });
  MSG msg{};
  EXPECT_EQ(GetMessageA(&msg, window, 0, 0), -1);
}

TEST(HeadlessDisplayDeathTest, WaitWithNothingThatCouldEverArriveStopsTheProcess) {
  // The block runs in a child process, so the window exists only there. It has no timer the clock
  // could jump to, no posted message and no idle handler to bring one.
  EXPECT_DEATH(
      {
        RecordingWindows windows;
        MSG msg{};
        GetMessageA(&msg, windows.Create(), 0, 0);
      },
      "would wait forever");
}

}  // namespace
