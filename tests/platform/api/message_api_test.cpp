// The message loop's services: fetching in order, by window and by range, WM_QUIT, dispatch,
// timers (low priority, coalesced, replaced, killed, with a callback) and WM_PAINT.
#include <gtest/gtest.h>

#include <vector>

#include "platform/api/declared_differences.h"
#include "platform/api/recording_window.h"
#include "platform/api/services_host.h"
#include "platform/win32.h"

namespace {

// Runs the message queue and the timers through real windows: messages are posted or timers set,
// NextMessage fetches what is due, and DispatchMessageA hands it to the recording procedure or to
// a timer's callback. What the procedure got is read from windows.received, which also holds the
// messages of window creation and so is cleared before a dispatch is checked. Time is measured on
// the host's clock, and where the two sides differ the expected value comes from a declared
// difference.
constexpr UINT APP_MESSAGE = 0x0400;  // WM_USER
// In milliseconds. Windows raises shorter periods to 10, so the times expected below would not
// hold for a smaller value.
constexpr UINT PERIOD = 10;

class MessageLoopTest : public ::testing::Test {
 protected:
  // Each test gets a new fixture object and so its own class, and its windows are destroyed when
  // it ends.
  RecordingWindows windows;
};

TEST_F(MessageLoopTest, PostedMessagesComeInOrderAndOnlyForTheGivenWindow) {
  HWND first = windows.Create();
  HWND second = windows.Create();
  EXPECT_TRUE(PostMessageA(second, APP_MESSAGE, 1, 0));
  EXPECT_TRUE(PostMessageA(first, APP_MESSAGE, 2, 20));
  EXPECT_TRUE(PostMessageA(first, WM_CHAR, 3, 0));

  // The other window's message was posted first, so a fetch that ignored the window would return
  // wParam 1 here.
  MSG msg = NextMessage(first);
  EXPECT_EQ(msg.hwnd, first);
  EXPECT_EQ(msg.message, APP_MESSAGE);
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_EQ(msg.lParam, 20);
  EXPECT_EQ(NextMessage(first).wParam, 3u);
  msg = NextMessage(nullptr);
  EXPECT_EQ(msg.hwnd, second) << "the other window's message is still there";
  EXPECT_EQ(msg.wParam, 1u);
}

TEST_F(MessageLoopTest, MessageRangeFilterLeavesOtherMessagesQueued) {
  HWND window = windows.Create();
  PostMessageA(window, APP_MESSAGE, 0, 0);
  PostMessageA(window, WM_CHAR, 0, 0);
  MSG msg{};
  // WM_CHAR is behind APP_MESSAGE in the queue; the range must reach past the earlier message
  // without removing it.
  ASSERT_EQ(GetMessageA(&msg, window, WM_CHAR, WM_CHAR), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(NextMessage(window).message, APP_MESSAGE);
}

TEST_F(MessageLoopTest, QuitMessageEndsTheLoopAndDispatchReachesTheProcedure) {
  HWND window = windows.Create();
  PostMessageA(window, APP_MESSAGE, 9, 0);
  PostMessageA(window, WM_QUIT, 0, 0);
  MSG msg = NextMessage(window);
  windows.received.clear();
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  ASSERT_EQ(windows.received.size(), 1u);
  EXPECT_EQ(windows.received[0].message, APP_MESSAGE);
  EXPECT_EQ(windows.received[0].wparam, 9u);
  // Called directly because NextMessage expects TRUE, and GetMessageA returns FALSE for WM_QUIT.
  // The message is still filled in.
  EXPECT_EQ(GetMessageA(&msg, window, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(MessageLoopTest, TranslateMessageLeavesCharactersAlone) {
  HWND window = windows.Create();
  PostMessageA(window, WM_CHAR, 'a', 1);
  // A marker behind the character: if translating had queued another message ahead of it, the last
  // fetch would return that one.
  PostMessageA(window, APP_MESSAGE, 0, 0);
  MSG msg = NextMessage(window);
  EXPECT_EQ(TranslateMessage(&msg) != FALSE, KEY_MESSAGES_COUNT_AS_TRANSLATED.Here())
      << KEY_MESSAGES_COUNT_AS_TRANSLATED.why;
  EXPECT_EQ(NextMessage(window).message, APP_MESSAGE) << "nothing was added before it";
}

TEST_F(MessageLoopTest, TimerTicksAtMostOncePerPeriod) {
  HWND window = windows.Create();
  EXPECT_NE(SetTimer(window, 0, PERIOD, nullptr), 0u)
      << "identifier 0 still gives a non-zero result";
  const DWORD start = host::Now();
  for (int tick = 1; tick <= 5; ++tick) {
    MSG msg = NextMessage(window);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, 0u);
  }
  // Five ticks need at least 50 ms, less the slack allowed on this side.
  EXPECT_GE(host::Now() - start, 5 * PERIOD - TIMER_CLOCK_SLACK.Here()) << TIMER_CLOCK_SLACK.why;
  EXPECT_TRUE(KillTimer(window, 0));
}

// A loop that was busy for many periods: the system gives one tick, then one a period; ours
// gives the ticks missed.
TEST_F(MessageLoopTest, LateTimerAfterManyPeriodsMissed) {
  HWND window = windows.Create();
  SetTimer(window, 7, PERIOD, nullptr);
  // 300 ms pass without a fetch, so 30 ticks fall due.
  host::LetTimePass(30 * PERIOD);
  const DWORD start = host::Now();
  for (int tick = 1; tick <= 4; ++tick) {
    MSG msg = NextMessage(window);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 7u);
  }
  if (LATE_TIMER_REPLAYS_MISSED_TICKS.Here()) {
    EXPECT_EQ(host::Now() - start, 0u) << "the four ticks were among the 30 due";
  } else {
    // The first tick waited; each of the others needed a period of its own.
    EXPECT_GE(host::Now() - start, 2 * PERIOD - TIMER_CLOCK_SLACK.Here()) << TIMER_CLOCK_SLACK.why;
  }
}

TEST_F(MessageLoopTest, TimerWaitsForPostedMessagesAndPaint) {
  HWND window = windows.Create();
  SetTimer(window, 1, PERIOD, nullptr);
  // The timer is due before the other two messages exist, so the order of the fetches comes from
  // priority and not from age.
  host::LetTimePass(2 * PERIOD);
  ShowWindow(window, SW_SHOW);
  PostMessageA(window, APP_MESSAGE, 0, 0);
  EXPECT_EQ(NextMessage(window).message, APP_MESSAGE);
  const MSG paint = NextMessage(window);
  EXPECT_EQ(paint.message, static_cast<UINT>(WM_PAINT));
  // Without this the window would stay invalid, WM_PAINT would be returned again, and the timer
  // would not get its turn.
  DispatchMessageA(&paint);  // the default handling validates the window
  EXPECT_EQ(NextMessage(window).message, static_cast<UINT>(WM_TIMER));
}

TEST_F(MessageLoopTest, KilledOrReplacedTimerTicksNoMore) {
  HWND window = windows.Create();
  EXPECT_EQ(SetTimer(window, 1, PERIOD, nullptr), 1u);
  EXPECT_EQ(SetTimer(window, 2, 30 * PERIOD, nullptr), 2u);
  EXPECT_EQ(SetTimer(window, 2, 2 * PERIOD, nullptr), 2u) << "replaces the first timer 2";
  EXPECT_TRUE(KillTimer(window, 1));
  EXPECT_FALSE(KillTimer(window, 1));
  EXPECT_FALSE(KillTimer(window, 3));
  // Two ticks at 20 ms take about 40 ms. Had the replaced timer's 300 ms stayed in force, the
  // first tick alone would reach the limit checked at the end.
  const DWORD start = host::Now();
  for (int tick = 1; tick <= 2; ++tick) {
    MSG msg = NextMessage(window);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 2u);
  }
  EXPECT_LT(host::Now() - start, 30 * PERIOD) << "ticking at the second timer 2's period";
}

// A timer callback is a plain function without an argument for the test's own data, so the
// identifiers go into a global that the test clears first.
std::vector<UINT_PTR> timersCalledBack;

void CALLBACK RecordTimerCall(HWND, UINT message, UINT_PTR id, DWORD) {
  EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
  timersCalledBack.push_back(id);
}

TEST_F(MessageLoopTest, DispatchedTimerMessageCallsItsCallback) {
  timersCalledBack.clear();
  HWND window = windows.Create();
  SetTimer(window, 4, PERIOD, RecordTimerCall);
  MSG msg = NextMessage(window);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  windows.received.clear();
  // The message carries the callback, and dispatching it is what makes the call; fetching alone
  // doesn't.
  DispatchMessageA(&msg);
  EXPECT_EQ(timersCalledBack, std::vector<UINT_PTR>{4});
  EXPECT_TRUE(windows.received.empty()) << "the callback takes the place of the procedure";
}

}  // namespace
