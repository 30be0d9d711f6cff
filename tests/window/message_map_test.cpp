// The message map: its capacity, replacing and removing entries, and dispatch to the handlers
// or to the default window procedure.
#include "window/message_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/portable/drivers/headless/headless_display.h"

namespace {

struct Call {
  int handler;
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
// Handlers are plain functions with no place for a context pointer, so they record into this
// global. SetUp empties it, or calls from an earlier test would be counted.
std::vector<Call> calls;

// Each N makes a separate function with its own address, and the result tells which one ran:
// Handler<2> returns 102.
template <int N>
LRESULT CALLBACK Handler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  calls.push_back({N, window, message, wparam, lparam});
  return 100 + N;
}

class MessageMapTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }

  // Not a real window. It will do where the message has an entry, because the handlers merely
  // record the handle.
  HWND AnyWindow() { return reinterpret_cast<HWND>(0x1234); }
};

TEST_F(MessageMapTest, CapacityOfOneHundredIsRefused) {
  // Caught by hand because EXPECT_THROW checks the type alone, and here the text matters too.
  try {
    MessageMap map(100);
    FAIL() << "no exception";
  } catch (const char* message) {
    EXPECT_STREQ(message,
                 "MessageMap::MessageMap(int new_max_number_maps): new_max_number_maps >= "
                 "DEFAULT_NUMBER_MESSAGE_MAPS");
  }
  EXPECT_THROW(MessageMap(1000), const char*);
}

TEST_F(MessageMapTest, NinetyNineEntriesFitAndTheHundredthDoesNot) {
  MessageMap map(99);
  for (UINT message = 1; message <= 99; ++message) {
    ASSERT_EQ(map.Add(message, Handler<1>), 0) << message;
  }
  // A result of 1 means refused and 0 means done, for Add and Remove alike.
  EXPECT_EQ(map.Add(100, Handler<2>), 1);
  EXPECT_EQ(map.Add(50, Handler<2>), 0) << "replacing an entry needs no room";
  map.Dispatch(AnyWindow(), 50, 0, 0);
  map.Dispatch(AnyWindow(), 49, 0, 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].handler, 2);
  EXPECT_EQ(calls[1].handler, 1);
}

TEST_F(MessageMapTest, DispatchHandsTheSameValuesToTheHandlerAndReturnsItsResult) {
  MessageMap map(99);
  map.Add(WM_TIMER, Handler<1>);
  map.Add(WM_CHAR, Handler<2>);
  // The negative lparam would show a lost sign.
  EXPECT_EQ(map.Dispatch(AnyWindow(), WM_CHAR, 65, -7), 102);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].window, AnyWindow());
  EXPECT_EQ(calls[0].message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(calls[0].wparam, 65u);
  EXPECT_EQ(calls[0].lparam, -7);
}

// The map is full at three entries, so the gap left by 20 has room for 40 and then none for 50.
TEST_F(MessageMapTest, RemovingTheMiddleEntryKeepsEachOtherWithItsOwnHandler) {
  MessageMap map(3);
  map.Add(10, Handler<1>);
  map.Add(20, Handler<2>);
  map.Add(30, Handler<3>);
  EXPECT_EQ(map.Remove(20), 0);
  EXPECT_EQ(map.Remove(20), 1);
  EXPECT_EQ(map.Dispatch(AnyWindow(), 10, 0, 0), 101);
  EXPECT_EQ(map.Dispatch(AnyWindow(), 30, 0, 0), 103);
  EXPECT_EQ(map.Add(40, Handler<2>), 0) << "the removed entry's room is free again";
  EXPECT_EQ(map.Add(50, Handler<2>), 1);
}

TEST_F(MessageMapTest, RemoveFromAnEmptyMapOrOfAnUnknownMessageFails) {
  MessageMap map(99);
  EXPECT_EQ(map.Remove(WM_CHAR), 1);
  map.Add(WM_TIMER, Handler<1>);
  EXPECT_EQ(map.Remove(WM_CHAR), 1);
  // A capacity of zero is allowed, but such a map takes no entry.
  MessageMap none(0);
  EXPECT_EQ(none.Add(WM_CHAR, Handler<1>), 1);
}

// A message without an entry goes to DefWindowProcA with the window and values unchanged: the
// default handling of WM_NCCALCSIZE shrinks the given rectangle by the window's frame, and that
// of WM_CLOSE destroys the given window.
TEST_F(MessageMapTest, MessageWithoutEntryGoesToTheDefaultProcedureUnchanged) {
  // Chosen before the window is created, so that it is made on the headless display.
  portable::UseHeadlessDisplay();
  WNDCLASSA description{};
  description.lpfnWndProc = DefWindowProcA;
  description.lpszClassName = "MessageMapTest";
  RegisterClassA(&description);
  HWND window = CreateWindowExA(0, "MessageMapTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 327, 266,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);

  MessageMap map(99);
  map.Add(WM_CHAR, Handler<1>);
  RECT rect{0, 0, 327, 266};
  // With FALSE as wparam, lparam points to a single RECT. A border of 4 and a caption of 19 turn
  // 0, 0, 327, 266 into 4, 23, 323, 262.
  EXPECT_EQ(map.Dispatch(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect)), 0);
  EXPECT_EQ(rect.left, 4);
  EXPECT_EQ(rect.top, 23);
  EXPECT_EQ(rect.right, 323);
  EXPECT_EQ(rect.bottom, 262);
  EXPECT_EQ(map.Dispatch(window, WM_NCCREATE, 0, 0), TRUE);

  // Comes last because it destroys the window the earlier dispatches need.
  map.Dispatch(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(FindWindowA("MessageMapTest", nullptr), nullptr);
  // The WM_CHAR entry must not have caught a message meant for the default procedure.
  EXPECT_TRUE(calls.empty());
}

}  // namespace
