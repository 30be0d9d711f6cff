// Windows on our own layer, shown on the headless display: creation and its messages, the
// frame, destruction, default message handling, extra bytes and lookup by class.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/portable/headless/headless_display.h"
#include "platform/recording_window.h"
#include "platform/win32.h"

namespace {

// Our frame for WS_OVERLAPPEDWINDOW: a sizing border of 4 and a caption of 19 above the client.
constexpr int BORDER = 4;
constexpr int CAPTION = 19;
constexpr UINT APP_MESSAGE = 0x0400;  // WM_USER

class UserWindowsTest : public ::testing::Test {
 protected:
  RecordingWindows windows;
};

TEST_F(UserWindowsTest, CreationSendsItsMessagesInOrderBeforeReturning) {
  int creationData = 0;
  CREATESTRUCTA create{};
  windows.answer = [&](const ReceivedMessage& m) -> std::optional<LRESULT> {
    if (m.message == WM_CREATE) create = *reinterpret_cast<const CREATESTRUCTA*>(m.lparam);
    return std::nullopt;
  };
  HWND window = windows.Create(WS_OVERLAPPEDWINDOW, 100, 50, 327, 266, &creationData);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(windows.Messages(),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  for (const ReceivedMessage& m : windows.received) EXPECT_EQ(m.window, window);

  EXPECT_EQ(create.lpCreateParams, &creationData);
  EXPECT_EQ(create.x, 100);
  EXPECT_EQ(create.cy, 266);
  EXPECT_STREQ(create.lpszClass, windows.className.c_str());
  // WM_SIZE and WM_MOVE carry the client area's size and its position on the screen.
  EXPECT_EQ(windows.received[3].lparam, (239 << 16) | 319);
  EXPECT_EQ(windows.received[4].lparam, ((50 + BORDER + CAPTION) << 16) | (100 + BORDER));
  EXPECT_FALSE(portable::HeadlessWindow::Of(window)->Visible());
}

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

TEST_F(UserWindowsTest, ProcedureThatKeepsNcCalcSizeGetsTheWholeRectangleAsClientArea) {
  windows.answer = [](const ReceivedMessage& m) -> std::optional<LRESULT> {
    if (m.message == WM_NCCALCSIZE) return 0;
    return std::nullopt;
  };
  HWND window = windows.Create(WS_OVERLAPPEDWINDOW, 100, 50, 327, 266);
  const RECT client = portable::HeadlessWindow::Of(window)->Placement().client;
  EXPECT_EQ(client.left, 100);
  EXPECT_EQ(client.right - client.left, 327);
}

TEST_F(UserWindowsTest, CreationRefusedByTheProcedureLeavesNoWindow) {
  struct Case {
    UINT refusedMessage;
    LRESULT refusal;
    int destroyMessages;  // only a window that got WM_CREATE is destroyed
  };
  for (const Case& c : {Case{WM_NCCREATE, FALSE, 0}, Case{WM_CREATE, -1, 1}}) {
    windows.received.clear();
    windows.answer = [&](const ReceivedMessage& m) -> std::optional<LRESULT> {
      if (m.message == c.refusedMessage) return c.refusal;
      return std::nullopt;
    };
    EXPECT_EQ(windows.Create(), nullptr);
    EXPECT_EQ(windows.Messages().back(), static_cast<UINT>(WM_NCDESTROY));
    EXPECT_EQ(windows.Count(WM_DESTROY), c.destroyMessages);
    EXPECT_EQ(FindWindowA(windows.className.c_str(), nullptr), nullptr);
  }
}

TEST_F(UserWindowsTest, WindowDestroyedByItsOwnCreationMessageIsNotReturned) {
  for (const UINT destroyingMessage : {WM_NCCREATE, WM_CREATE, WM_MOVE}) {
    windows.answer = [&](const ReceivedMessage& m) -> std::optional<LRESULT> {
      if (m.message == destroyingMessage) DestroyWindow(m.window);
      return std::nullopt;
    };
    EXPECT_EQ(windows.Create(), nullptr) << destroyingMessage;
    EXPECT_EQ(FindWindowA(windows.className.c_str(), nullptr), nullptr);
  }
}

TEST_F(UserWindowsTest, UnknownClassOrChildWindowIsNotCreated) {
  EXPECT_EQ(
      CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  HWND parent = windows.Create();
  EXPECT_EQ(CreateWindowExA(0, windows.className.c_str(), "", 0, 0, 0, 10, 10, parent, nullptr,
                            nullptr, nullptr),
            nullptr);
}

TEST_F(UserWindowsTest, DestroyWindowSendsDestroyMessagesOnceAndLaterCallsDoNothing) {
  HWND window = windows.Create();
  PostMessageA(window, APP_MESSAGE, 0, 0);
  windows.received.clear();
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(windows.Messages(), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));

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
  EXPECT_EQ(GetMessageA(&msg, window, 0, 0), -1) << "nothing of it is left to fetch";
}

TEST_F(UserWindowsTest, DefaultCloseDestroysTheWindow) {
  HWND window = windows.Create();
  EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(windows.Count(WM_DESTROY), 1);
  EXPECT_EQ(FindWindowA(windows.className.c_str(), nullptr), nullptr);
}

TEST_F(UserWindowsTest, ShownWindowIsPaintedOnceWithTheClassBackground) {
  HWND window = windows.Create();
  portable::HeadlessWindow& shown = *portable::HeadlessWindow::Of(window);
  EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT)) << "it was hidden before";
  EXPECT_TRUE(shown.Visible());
  EXPECT_TRUE(UpdateWindow(window));
  EXPECT_EQ(windows.Count(WM_PAINT), 1);
  EXPECT_EQ(windows.Count(WM_ERASEBKGND), 1);
  EXPECT_EQ(shown.PixelAt(0, 0), 0xFFFFFFu);
  EXPECT_EQ(shown.PixelAt(318, 238), 0xFFFFFFu);

  // Validated: neither UpdateWindow nor the message loop paints it again.
  UpdateWindow(window);
  PostMessageA(window, WM_CLOSE, 0, 0);
  MSG msg{};
  ASSERT_EQ(GetMessageA(&msg, window, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(windows.Count(WM_PAINT), 1);
}

TEST_F(UserWindowsTest, ExtraBytesHoldAPointerAndStartAtZero) {
  HWND window = windows.Create();
  int target = 0;
  const auto pointer = reinterpret_cast<LONG_PTR>(&target);
  EXPECT_EQ(GetWindowLongPtrA(window, 0), 0);
  EXPECT_EQ(SetWindowLongPtrA(window, 0, pointer), 0);
  EXPECT_EQ(SetWindowLongPtrA(window, 0, pointer + 8), pointer) << "returns the value it replaced";
  EXPECT_EQ(GetWindowLongPtrA(window, 0), pointer + 8);
  // The class has exactly sizeof(void*) extra bytes.
  EXPECT_EQ(SetWindowLongPtrA(window, 1, 7), 0);
  EXPECT_EQ(GetWindowLongPtrA(window, 1), 0);
  EXPECT_EQ(SetWindowLongPtrA(window, -1, 7), 0);
}

TEST_F(UserWindowsTest, FindWindowMatchesClassWithoutRegardToCaseAndTheTitle) {
  HWND window = windows.Create();
  std::string upper = windows.className;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(FindWindowA(upper.c_str(), nullptr), window);
  EXPECT_EQ(FindWindowA(nullptr, "Recorded"), window);
  EXPECT_EQ(FindWindowA(windows.className.c_str(), "Other"), nullptr);
  EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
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

TEST_F(UserWindowsTest, ClassesBelongToTheInstanceThatRegisteredThem) {
  WNDCLASSA description{};
  description.lpfnWndProc = DefWindowProcA;
  description.lpszClassName = windows.className.c_str();
  EXPECT_EQ(RegisterClassA(&description), 0) << "already registered for this instance";
  description.hInstance = reinterpret_cast<HINSTANCE>(0x10000000);
  EXPECT_NE(RegisterClassA(&description), 0);
}

TEST(AdjustWindowRectEx, WidensTheClientRectangleByTheFrame) {
  struct Case {
    DWORD style;
    BOOL menu;
    RECT expected;
  };
  const Case cases[] = {
      {WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, FALSE, {-4, -23, 323, 243}},
      {WS_OVERLAPPEDWINDOW, TRUE, {-4, -42, 323, 243}},
      {WS_CAPTION, FALSE, {-3, -22, 322, 242}},
      {0, FALSE, {0, 0, 319, 239}},
  };
  for (const Case& c : cases) {
    RECT rect{0, 0, 319, 239};
    EXPECT_TRUE(AdjustWindowRectEx(&rect, c.style, c.menu, 0));
    EXPECT_EQ(rect.left, c.expected.left) << std::hex << c.style;
    EXPECT_EQ(rect.top, c.expected.top) << std::hex << c.style;
    EXPECT_EQ(rect.right, c.expected.right) << std::hex << c.style;
    EXPECT_EQ(rect.bottom, c.expected.bottom) << std::hex << c.style;
  }
}

TEST(GetSystemMetrics, FullScreenClientAreaIsTheUsableAreaLessACaption) {
  portable::UseHeadlessDisplay().SetScreenSize(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 600 - CAPTION);
}

TEST(StockResources, NamedIconCursorAndFreshMenusAreHandles) {
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  HMENU first = CreateMenu();
  EXPECT_NE(first, nullptr);
  EXPECT_NE(CreateMenu(), first);
}

}  // namespace
