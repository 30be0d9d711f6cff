// Window classes and windows: creation and its messages, the client area the frame leaves,
// destruction, default message handling, painting, extra bytes, lookup by class, the frame
// and the full-screen metrics.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/api/declared_differences.h"
#include "platform/api/recording_window.h"
#include "platform/api/services_host.h"
#include "platform/win32.h"

namespace {

// The frame of WS_OVERLAPPEDWINDOW: a sizing border of 4 and a caption of 19 above the client.
constexpr int BORDER = 4;
constexpr int CAPTION = 19;
constexpr UINT APP_MESSAGE = 0x0400;  // WM_USER

// Packs two values as WM_SIZE and WM_MOVE carry them, the first in the low 16 bits and the second
// above: (319, 239) becomes 0x00EF013F. The mask keeps the sign bits of a negative low value out
// of the high half.
LPARAM PackedPair(int low, int high) { return (high << 16) | (low & 0xFFFF); }

class WindowTest : public ::testing::Test {
 protected:
  // The lParam of the first `message` the procedure got.
  LPARAM FirstLParam(UINT message) const {
    for (const ReceivedMessage& m : windows.received) {
      if (m.message == message) return m.lparam;
    }
    // Records a failure without ending the test, so a missing message is reported by name next to
    // the comparison that then fails on 0.
    ADD_FAILURE() << "no message " << message;
    return 0;
  }

  RecordingWindows windows;
};

TEST_F(WindowTest, CreationSendsItsMessagesInOrderBeforeReturning) {
  int creationData = 0;
  CREATESTRUCTA create{};
  std::string name;
  std::string className;
  // Runs inside CreateWindowExA, while the creation structure is still valid, so it is copied here
  // for the checks further down. Returning nullopt leaves the message to DefWindowProcA, whose
  // answer lets the creation go on.
  windows.answer = [&](const ReceivedMessage& m) -> std::optional<LRESULT> {
    if (m.message == WM_CREATE) {
      create = *reinterpret_cast<const CREATESTRUCTA*>(m.lparam);
      name = create.lpszName;  // the strings are the creation's, gone once it returns
      className = create.lpszClass;
    }
    return std::nullopt;
  };
  // The address of a local variable serves as a recognisable creation parameter; nothing is read
  // through it.
  HWND window = windows.Create(WS_OVERLAPPEDWINDOW, 100, 50, 327, 266, &creationData);
  ASSERT_NE(window, nullptr);
  std::vector<UINT> expected{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE};
  // The side may ask for the size limits before WM_NCCREATE, which makes that the first message,
  // and may report size and position after WM_CREATE. The three in between keep the same order on
  // both sides.
  if (MIN_MAX_INFO_ASKED_AT_CREATION.Here()) expected.insert(expected.begin(), WM_GETMINMAXINFO);
  if (SIZE_AND_MOVE_SENT_AT_CREATION.Here()) expected.insert(expected.end(), {WM_SIZE, WM_MOVE});
  EXPECT_EQ(windows.Messages(), expected) << MIN_MAX_INFO_ASKED_AT_CREATION.why << "\n"
                                          << SIZE_AND_MOVE_SENT_AT_CREATION.why;
  // The procedure already gets the final handle during creation, before the caller has it.
  for (const ReceivedMessage& m : windows.received) EXPECT_EQ(m.window, window);

  EXPECT_EQ(create.lpCreateParams, &creationData);
  EXPECT_EQ(create.x, 100);
  EXPECT_EQ(create.y, 50);
  EXPECT_EQ(create.cx, 327);
  EXPECT_EQ(create.cy, 266);
  // Compared under a mask, because the system may add style bits of its own to those asked for.
  EXPECT_EQ(create.style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(name, "Recorded");
  EXPECT_EQ(className, windows.className);
}

// WM_SIZE and WM_MOVE carry the client area's size and its position on the screen, by the time
// the window is first shown.
TEST_F(WindowTest, ClientAreaIsWhatTheDefaultNcCalcSizeLeavesInsideTheFrame) {
  HWND window = windows.Create(WS_OVERLAPPEDWINDOW, 100, 50, 327, 266);
  ShowWindow(window, SW_SHOW);
  // The client area is 319 x 239, and its position below is (104, 73): the frame's corner moved by
  // the border, and vertically by the caption as well.
  EXPECT_EQ(FirstLParam(WM_SIZE), PackedPair(327 - 2 * BORDER, 266 - 2 * BORDER - CAPTION));
  EXPECT_EQ(FirstLParam(WM_MOVE), PackedPair(100 + BORDER, 50 + BORDER + CAPTION));
}

TEST_F(WindowTest, ProcedureThatKeepsNcCalcSizeGetsTheWholeRectangleAsClientArea) {
  windows.answer = [](const ReceivedMessage& m) -> std::optional<LRESULT> {
    // Returning 0 without changing the rectangle declares all of it to be client area, so no frame
    // is taken off and the client's origin is the window's own.
    if (m.message == WM_NCCALCSIZE) return 0;
    return std::nullopt;
  };
  HWND window = windows.Create(WS_OVERLAPPEDWINDOW, 100, 50, 327, 266);
  ShowWindow(window, SW_SHOW);
  EXPECT_EQ(FirstLParam(WM_SIZE), PackedPair(327, 266));
  EXPECT_EQ(FirstLParam(WM_MOVE), PackedPair(100, 50));
}

TEST_F(WindowTest, CreationRefusedByTheProcedureLeavesNoWindow) {
  struct Case {
    UINT refusedMessage;
    LRESULT refusal;
    int destroyMessages;
  };
  const int destroyedAfterCreate = CREATE_REFUSAL_SENDS_DESTROY.Here() ? 1 : 0;
  // The two messages refuse in different ways: WM_NCCREATE with FALSE, WM_CREATE with -1. A 0 from
  // WM_CREATE means that creation goes on.
  for (const Case& c : {Case{WM_NCCREATE, FALSE, 0}, Case{WM_CREATE, -1, destroyedAfterCreate}}) {
    // Each case starts with an empty record, since the count of WM_DESTROY and the last message
    // must come from this attempt alone.
    windows.received.clear();
    windows.answer = [&](const ReceivedMessage& m) -> std::optional<LRESULT> {
      if (m.message == c.refusedMessage) return c.refusal;
      return std::nullopt;
    };
    EXPECT_EQ(windows.Create(), nullptr);
    // WM_NCDESTROY ends the sequence even when the very first step is refused, so per-window data
    // can be released there in either case.
    EXPECT_EQ(windows.Messages().back(), static_cast<UINT>(WM_NCDESTROY)) << c.refusedMessage;
    EXPECT_EQ(windows.Count(WM_DESTROY), c.destroyMessages)
        << c.refusedMessage << ": " << CREATE_REFUSAL_SENDS_DESTROY.why;
    EXPECT_EQ(FindWindowA(windows.className.c_str(), nullptr), nullptr);
  }
}

TEST_F(WindowTest, WindowDestroyedByItsOwnCreationMessageIsNotReturned) {
  std::vector<UINT> destroyingMessages{WM_NCCREATE, WM_CREATE};
  // Tried only where WM_MOVE is part of creation. Elsewhere the procedure wouldn't get it in time
  // and the window would be created and returned.
  if (SIZE_AND_MOVE_SENT_AT_CREATION.Here()) destroyingMessages.push_back(WM_MOVE);
  for (const UINT destroyingMessage : destroyingMessages) {
    windows.answer = [&](const ReceivedMessage& m) -> std::optional<LRESULT> {
      // The window is destroyed while CreateWindowExA is still running, which must notice this and
      // return null instead of a dead handle.
      if (m.message == destroyingMessage) DestroyWindow(m.window);
      return std::nullopt;
    };
    EXPECT_EQ(windows.Create(), nullptr) << destroyingMessage;
    EXPECT_EQ(FindWindowA(windows.className.c_str(), nullptr), nullptr);
  }
}

TEST_F(WindowTest, UnknownClassIsNotCreated) {
  EXPECT_EQ(
      CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
      nullptr);
}

TEST_F(WindowTest, OwnedWindows) {
  HWND owner = windows.Create();
  // For a window without WS_CHILD the parent argument names its owner, so this is a second
  // top-level window and not a child.
  HWND owned = CreateWindowExA(0, windows.className.c_str(), "", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                               100, owner, nullptr, nullptr, nullptr);
  EXPECT_EQ(owned != nullptr, !OWNED_WINDOWS_REFUSED.Here()) << OWNED_WINDOWS_REFUSED.why;
}

TEST_F(WindowTest, DestroyWindowSendsDestroyMessagesOnceAndLaterCallsDoNothing) {
  HWND window = windows.Create();
  // Left in the queue on purpose: destroying the window has to discard it, which the fetch at the
  // end confirms.
  PostMessageA(window, APP_MESSAGE, 0, 0);
  windows.received.clear();
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(windows.Messages(), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));

  // From here on the handle is stale. Each call has to report failure in its own way, and none may
  // reach the procedure.
  windows.received.clear();
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));
  EXPECT_FALSE(PostMessageA(window, WM_CLOSE, 0, 0));
  EXPECT_EQ(SetTimer(window, 1, 10, nullptr), 0u);
  EXPECT_EQ(GetDC(window), nullptr);
  EXPECT_EQ(SetWindowLongPtrA(window, 0, 5), 0);
  EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(windows.received.empty());
  MSG msg{};
  // GetMessageA reports an invalid window with -1, which is neither TRUE nor FALSE, and doesn't
  // wait. A loop that only tests for non-zero would take it for a message.
  EXPECT_EQ(GetMessageA(&msg, window, 0, 0), -1) << "nothing of it is left to fetch";
}

TEST_F(WindowTest, DefaultCloseDestroysTheWindow) {
  HWND window = windows.Create();
  // The default handling destroys the window before it returns, so the checks can follow without a
  // message loop.
  EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(windows.Count(WM_DESTROY), 1);
  EXPECT_EQ(FindWindowA(windows.className.c_str(), nullptr), nullptr);
}

TEST_F(WindowTest, ShownWindowIsPaintedOnceWithTheClassBackground) {
  HWND window = windows.Create();
  // ShowWindow returns whether the window was visible before, not whether the call succeeded, so
  // FALSE is the right answer the first time.
  EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT)) << "it was hidden before";
  EXPECT_TRUE(ShowWindow(window, SW_SHOW)) << "and is shown now";
  EXPECT_TRUE(UpdateWindow(window));
  EXPECT_EQ(windows.Count(WM_PAINT), 1);
  EXPECT_GE(windows.Count(WM_ERASEBKGND), 1);
  EXPECT_EQ(host::ClientPixel(window, 0, 0), RGB(255, 255, 255));
  // The opposite corner of the 319 x 239 client area, so the background must have filled all the
  // way across.
  EXPECT_EQ(host::ClientPixel(window, 318, 238), RGB(255, 255, 255));

  // Validated: neither UpdateWindow nor the message loop paints it again.
  UpdateWindow(window);
  // Gives GetMessageA something to return; on an empty queue it would wait without end.
  PostMessageA(window, WM_CLOSE, 0, 0);
  MSG msg{};
  ASSERT_EQ(GetMessageA(&msg, window, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(windows.Count(WM_PAINT), 1);
}

TEST_F(WindowTest, ExtraBytesHoldAPointerAndStartAtZero) {
  HWND window = windows.Create();
  int target = 0;
  const auto pointer = reinterpret_cast<LONG_PTR>(&target);
  EXPECT_EQ(GetWindowLongPtrA(window, 0), 0);
  EXPECT_EQ(SetWindowLongPtrA(window, 0, pointer), 0);
  // Nothing is read through the value, so an address past the variable will do; it only has to
  // differ from the one it replaces.
  EXPECT_EQ(SetWindowLongPtrA(window, 0, pointer + 8), pointer) << "returns the value it replaced";
  EXPECT_EQ(GetWindowLongPtrA(window, 0), pointer + 8);
  // The class has exactly sizeof(void*) extra bytes.
  EXPECT_EQ(SetWindowLongPtrA(window, 1, 7), 0);
  // A pointer-sized value at offset 1 would end one byte beyond the extra bytes, so both reading
  // and writing there are refused with 0.
  EXPECT_EQ(GetWindowLongPtrA(window, 1), 0);
  EXPECT_EQ(SetWindowLongPtrA(window, -1, 7), 0);
  // The refused writes must not have changed any part of the stored pointer.
  EXPECT_EQ(GetWindowLongPtrA(window, 0), pointer + 8);
}

TEST_F(WindowTest, FindWindowMatchesClassWithoutRegardToCaseAndTheTitle) {
  HWND window = windows.Create();
  std::string upper = windows.className;
  // The cast to unsigned char is required because toupper is undefined for negative values, which
  // a plain char can hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(FindWindowA(upper.c_str(), nullptr), window);
  // A null class matches windows of any class, so the title alone decides here. With both given,
  // both have to match.
  EXPECT_EQ(FindWindowA(nullptr, "Recorded"), window);
  EXPECT_EQ(FindWindowA(windows.className.c_str(), "Recorded"), window);
  EXPECT_EQ(FindWindowA(windows.className.c_str(), "Other"), nullptr);
  EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
}

TEST_F(WindowTest, ClassesBelongToTheInstanceThatRegisteredThem) {
  WNDCLASSA description{};
  description.lpfnWndProc = DefWindowProcA;
  description.lpszClassName = windows.className.c_str();
  // The fixture registered this name with a null instance and the description has one too, so it
  // counts as the same class again.
  EXPECT_EQ(RegisterClassA(&description), 0) << "already registered for this instance";
  // Any value other than the first instance will do; the same name then stands for a separate
  // class.
  description.hInstance = reinterpret_cast<HINSTANCE>(0x10000000);
  EXPECT_NE(RegisterClassA(&description), 0);
}

TEST(AdjustWindowRectEx, WidensTheClientRectangleByTheFrame) {
  struct Case {
    DWORD style;
    BOOL menu;
    RECT expected;
  };
  // The first case widens by 4 on each side and by 19 more at the top, giving -23. A menu adds
  // another 19 for -42. A caption without a sizing border has edges of only 3, and style 0 leaves
  // the rectangle as it is.
  const Case cases[] = {
      {WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, FALSE, {-4, -23, 323, 243}},
      {WS_OVERLAPPEDWINDOW, TRUE, {-4, -42, 323, 243}},
      {WS_CAPTION, FALSE, {-3, -22, 322, 242}},
      {0, FALSE, {0, 0, 319, 239}},
  };
  for (const Case& c : cases) {
    // Set up again for each case, because the call changes the rectangle in place.
    RECT rect{0, 0, 319, 239};
    EXPECT_TRUE(AdjustWindowRectEx(&rect, c.style, c.menu, 0));
    EXPECT_EQ(rect.left, c.expected.left) << std::hex << c.style;
    EXPECT_EQ(rect.top, c.expected.top) << std::hex << c.style;
    EXPECT_EQ(rect.right, c.expected.right) << std::hex << c.style;
    EXPECT_EQ(rect.bottom, c.expected.bottom) << std::hex << c.style;
  }
}

// Both sides run on a 1024 x 768 screen with no panels.
TEST(GetSystemMetrics, FullScreenClientArea) {
  // This test uses no RecordingWindows, whose constructor otherwise installs the display, so it
  // has to do so itself before asking for the screen's size.
  host::UseFreshDisplay();
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), FULL_SCREEN_CLIENT_HEIGHT.Here())
      << FULL_SCREEN_CLIENT_HEIGHT.why;
}

TEST(StockResources, NamedIconCursorAndFreshMenusAreHandles) {
  // A null instance selects the system's predefined icons and cursors instead of a module's own
  // resources.
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  HMENU first = CreateMenu();
  EXPECT_NE(first, nullptr);
  // Menus aren't shared as stock objects are: each call creates another one while the first still
  // exists.
  EXPECT_NE(CreateMenu(), first);
}

}  // namespace
