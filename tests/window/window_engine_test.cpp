// The window engine on the headless display: its class name, placement and size, creation on a
// screen too small, the routing of its messages, and its message loop driven by the display's
// idle handler as a user and the passing time would drive it.
#include "window/window_engine.h"

#include <gtest/gtest.h>

#include <vector>

#include "patterns/random_source.h"
#include "platform/portable/drivers/headless/headless_display.h"

namespace {

const HINSTANCE INSTANCE = reinterpret_cast<HINSTANCE>(0x400000);
// Our frame's caption height: the full-screen client area is the usable screen less a caption.
constexpr int CAPTION = 19;

std::vector<UINT> handled;

LRESULT CALLBACK Record(HWND, UINT message, WPARAM, LPARAM) {
  handled.push_back(message);
  return 0;
}

class WindowEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handled.clear();
    ResetRandom();
    display.SetScreenSize(1024, 768 + CAPTION);
  }

  // Calls `step` whenever the loop waits; a false result asks the window to close.
  void WhenIdle(WindowEngine& engine, std::function<bool()> step) {
    display.SetIdleHandler([&engine, step] {
      if (!step()) portable::HeadlessWindow::Of(engine.GetHwnd())->RequestClose();
    });
  }

  portable::HeadlessDisplay& display = portable::UseHeadlessDisplay();
};

TEST_F(WindowEngineTest, ClassNameTakesFourLettersFromTheInstanceTwoBitsApart) {
  struct Case {
    std::uintptr_t instance;
    const char* className;
  };
  for (const Case& c : {Case{0x400000, "WEaaaa"}, Case{0x10000000, "WEaaaa"}, Case{15, "WEpdaa"}}) {
    WindowEngine engine(SW_SHOWDEFAULT, reinterpret_cast<HINSTANCE>(c.instance), nullptr, nullptr);
    ASSERT_NE(engine.GetHwnd(), nullptr) << c.className;
    EXPECT_EQ(FindWindowA(c.className, nullptr), engine.GetHwnd()) << c.className;
  }
}

TEST_F(WindowEngineTest, FirstRunPlacesTheWindow41AboveAnd67LeftOfTheCentre) {
  WindowEngine engine(SW_SHOWDEFAULT, INSTANCE, nullptr, nullptr);
  const portable::HeadlessWindow& shown = *portable::HeadlessWindow::Of(engine.GetHwnd());
  const RECT outer = shown.Placement().outer;
  EXPECT_EQ(outer.left, 1024 / 2 - 67);
  EXPECT_EQ(outer.top, 768 / 2 - 41);
  // The outer size is the 319 x 239 rectangle widened by the frame: 4 on each side and a
  // caption of 19 above.
  EXPECT_EQ(outer.right - outer.left, 319 + 2 * 4);
  EXPECT_EQ(outer.bottom - outer.top, 239 + 4 + CAPTION + 4);
  EXPECT_EQ(shown.Title(), "WindowEngine");
  EXPECT_TRUE(shown.Visible());
}

// The engine pointer is stored only after CreateWindowExA returns, so the creation messages go
// to DefWindowProcA: its WM_NCCREATE lets the window be made, its WM_NCCALCSIZE puts the client
// area inside the frame.
TEST_F(WindowEngineTest, CreationMessagesGoToTheDefaultProcedure) {
  WindowEngine engine(SW_SHOWDEFAULT, INSTANCE, nullptr, nullptr);
  ASSERT_NE(engine.GetHwnd(), nullptr);
  const portable::WindowPlacement& placement =
      portable::HeadlessWindow::Of(engine.GetHwnd())->Placement();
  EXPECT_EQ(placement.client.left, placement.outer.left + 4);
  EXPECT_EQ(placement.client.top, placement.outer.top + 4 + CAPTION);
  EXPECT_EQ(placement.client.right - placement.client.left, 319);
  EXPECT_EQ(placement.client.bottom - placement.client.top, 239);
}

TEST_F(WindowEngineTest, ScreenSmallerThanTheClientAreaMeansNoWindowAndRunEndsAtOnce) {
  struct Case {
    int fullScreenWidth;
    int fullScreenHeight;
    bool created;
  };
  for (const Case& c : {Case{1024, 239, false}, Case{1024, 240, true}, Case{319, 768, false},
                        Case{320, 768, true}}) {
    display.SetScreenSize(c.fullScreenWidth, c.fullScreenHeight + CAPTION);
    int waits = 0;
    display.SetIdleHandler([&] { ++waits; });
    WindowEngine engine(SW_SHOWDEFAULT, INSTANCE, nullptr, nullptr);
    EXPECT_EQ(engine.GetHwnd() != nullptr, c.created)
        << c.fullScreenWidth << "x" << c.fullScreenHeight;
    if (!c.created) {
      EXPECT_EQ(engine.Run(), 0);
      EXPECT_EQ(waits, 0);
    }
  }
}

TEST_F(WindowEngineTest, WindowOfAnotherRunningCopyMeansNoWindow) {
  display.SetClassHeldElsewhere("WEaaaa", true);
  WindowEngine engine(SW_SHOWDEFAULT, INSTANCE, nullptr, nullptr);
  EXPECT_EQ(engine.GetHwnd(), nullptr);
  EXPECT_EQ(engine.Run(), 0);
}

TEST_F(WindowEngineTest, PostedCloseEndsTheLoopAndDestroysTheWindow) {
  WindowEngine engine(SW_SHOWDEFAULT, INSTANCE, nullptr, nullptr);
  engine.AddHandler(WM_DESTROY, Record);
  int waits = 0;
  WhenIdle(engine, [&] { return ++waits < 3; });
  EXPECT_EQ(engine.Run(), 0);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(FindWindowA("WEaaaa", nullptr), nullptr);
  EXPECT_EQ(handled, std::vector<UINT>{WM_DESTROY});
}

// A WM_DESTROY posted to a window that stays: the loop ends after dispatching it, which it does
// only because the message cleared `running`, and the map's handler still got it.
TEST_F(WindowEngineTest, DestroyMessageClearsRunningAndStillReachesTheMap) {
  WindowEngine engine(SW_SHOWDEFAULT, INSTANCE, nullptr, nullptr);
  engine.AddHandler(WM_DESTROY, Record);
  int waits = 0;
  WhenIdle(engine, [&] {
    if (++waits == 1) PostMessageA(engine.GetHwnd(), WM_DESTROY, 7, 0);
    return waits == 1;
  });
  EXPECT_EQ(engine.Run(), 7) << "the wParam of the last message fetched";
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(handled, std::vector<UINT>{WM_DESTROY});
  EXPECT_NE(FindWindowA("WEaaaa", nullptr), nullptr);
}

TEST_F(WindowEngineTest, TimerTicksOncePerPeriodAndALateWakeGetsEveryTickDue) {
  WindowEngine engine(SW_SHOWDEFAULT, INSTANCE, nullptr, nullptr);
  SetTimer(engine.GetHwnd(), 0, 10, nullptr);
  engine.AddHandler(WM_TIMER, Record);
  const std::vector<int> steps = {10, 10, 10, 35, 10};  // milliseconds that pass at each wait
  std::vector<std::size_t> ticksAtWait;
  WhenIdle(engine, [&] {
    ticksAtWait.push_back(handled.size());
    if (ticksAtWait.size() > steps.size()) return false;
    display.AdvanceClock(steps[ticksAtWait.size() - 1]);
    return true;
  });
  engine.Run();
  // After the 35 ms wait the ticks due at 40, 50 and 60 ms come one after another.
  EXPECT_EQ(ticksAtWait, (std::vector<std::size_t>{0, 1, 2, 3, 6, 7}));
}

TEST_F(WindowEngineTest, CharactersReachTheirHandler) {
  WindowEngine engine(SW_SHOWDEFAULT, INSTANCE, nullptr, nullptr);
  engine.AddHandler(WM_CHAR, Record);
  int waits = 0;
  WhenIdle(engine, [&] {
    if (++waits == 1) portable::HeadlessWindow::Of(engine.GetHwnd())->TypeCharacter('k');
    return waits == 1;
  });
  engine.Run();
  EXPECT_EQ(handled, std::vector<UINT>{WM_CHAR});
}

}  // namespace
