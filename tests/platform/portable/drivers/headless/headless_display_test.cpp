// The in-memory display the other tests stand on: its clock, the classes another copy holds, and
// its windows' pixels, state and input, as the display interface promises them.
#include "platform/portable/drivers/headless/headless_display.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using portable::HeadlessDisplay;
using portable::HeadlessWindow;
using portable::WindowState;

// What a window reports back, in order.
class RecordedEvents final : public portable::WindowEvents {
 public:
  // Each event becomes one short string, so a single vector comparison checks the order, the
  // values and that nothing else was reported.
  std::vector<std::string> seen;

  void OnCharacter(unsigned code) override { seen.push_back("char " + std::to_string(code)); }
  void OnCloseRequest() override { seen.push_back("close"); }
  void OnStateChanged(WindowState state, int width, int height) override {
    // The state goes in as its number, and the expected strings rely on it: 0 is Restored, 1
    // Minimized, 2 Maximized.
    seen.push_back("state " + std::to_string(static_cast<int>(state)) + " " +
                   std::to_string(width) + "x" + std::to_string(height));
  }
  void OnUncovered() override { seen.push_back("uncovered"); }
};

// The second box is the client area: 46 - 14 = 32 wide and 56 - 40 = 16 high, the size the window
// tests expect.
constexpr portable::WindowPlacement PLACEMENT{{10, 20, 50, 60}, {14, 40, 46, 56}};

TEST(HeadlessDisplayClock, MovesOnlyWhenTheTestOrAWaitWithATimeoutMovesIt) {
  HeadlessDisplay display;
  EXPECT_EQ(display.NowMs(), 0u);
  display.AdvanceClock(25);
  EXPECT_EQ(display.NowMs(), 25u);
  // With no idle handler set, the timeout is added to the clock: 25 + 100 = 125.
  display.WaitForInput(100);
  EXPECT_EQ(display.NowMs(), 125u) << "without an idle handler a wait lasts its whole timeout";

  int waits = 0;
  // This handler leaves the clock alone, so it stays at 125 through both waits. It also makes the
  // wait without a timeout possible, which would otherwise stop the process.
  display.SetIdleHandler([&] { ++waits; });
  display.WaitForInput(100);
  display.WaitForInput(std::nullopt);
  EXPECT_EQ(waits, 2) << "the idle handler once per wait";
  EXPECT_EQ(display.NowMs(), 125u) << "with one, only the handler moves the clock";
}

TEST(HeadlessDisplayDeathTest, AWaitThatCouldNeverEndStopsTheProcess) {
  // The threadsafe style runs the test binary anew for the dying child instead of going on from a
  // bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HeadlessDisplay display;
  EXPECT_DEATH(display.WaitForInput(std::nullopt), "would wait forever");
}

TEST(HeadlessDisplayClasses, AClassHeldElsewhereCannotBeClaimedWhateverItsCase) {
  HeadlessDisplay display;
  EXPECT_TRUE(display.ClaimClass("WEabcd"));
  // Held elsewhere wins even over this display's own earlier claim of the same name. The hold is
  // lifted below under another spelling, so setting it ignores case as well.
  display.SetClassHeldElsewhere("WEabcd", true);
  EXPECT_TRUE(display.IsClassClaimedElsewhere("weABCD"));
  EXPECT_FALSE(display.ClaimClass("WEABCD"));
  EXPECT_FALSE(display.IsClassClaimedElsewhere("WEabce"));
  display.SetClassHeldElsewhere("weabcd", false);
  EXPECT_TRUE(display.ClaimClass("WEabcd"));
}

TEST(HeadlessDisplay, UsableAreaIsWhatTheTestSets) {
  HeadlessDisplay display;
  EXPECT_EQ(display.UsableArea().width, 1024);
  EXPECT_EQ(display.UsableArea().height, 768);
  display.SetScreenSize(300, 200);
  EXPECT_EQ(display.UsableArea().width, 300);
  EXPECT_EQ(display.UsableArea().height, 200);
}

TEST(HeadlessWindowTest, OpensHiddenAndBlackAtItsClientSizeWithItsTitle) {
  HeadlessDisplay display;
  // Declared before the window, which reports to it, so it is destroyed after the window.
  RecordedEvents events;
  auto opened = display.OpenWindow("WindowEngine", PLACEMENT, events);
  // The cast to a reference throws if the display opened another kind of window, which fails the
  // test here.
  auto& window = dynamic_cast<HeadlessWindow&>(*opened);
  EXPECT_EQ(window.Title(), "WindowEngine");
  EXPECT_EQ(window.Width(), 32);
  EXPECT_EQ(window.Height(), 16);
  EXPECT_EQ(window.ClientPixels(), std::vector<std::uint32_t>(32 * 16, 0));
  EXPECT_FALSE(window.Visible());
  EXPECT_FALSE(window.CanBeSeen());
  EXPECT_EQ(window.Changes(), 0);

  // Rows follow each other without a gap, 32 pixels each: 31 + 15 * 32 = 511, the last of 512.
  window.Pixels()[31 + 15 * 32] = 0x123456;
  window.Changed({0, 0, 32, 16});
  EXPECT_EQ(window.PixelAt(31, 15), 0x123456u) << "the last pixel of the last row";
  EXPECT_EQ(window.Changes(), 1);
  // Each coordinate needs its own check: as a bare index, x = 32 in row 0 would be 32, a valid
  // place that belongs to the first pixel of row 1.
  EXPECT_THROW(window.PixelAt(32, 0), std::out_of_range);
  EXPECT_THROW(window.PixelAt(0, -1), std::out_of_range);
}

TEST(HeadlessWindowTest, CanBeSeenOnlyShownNotMinimizedAndNotCoveredWhole) {
  HeadlessDisplay display;
  RecordedEvents events;
  auto opened = display.OpenWindow("w", PLACEMENT, events);
  auto& window = dynamic_cast<HeadlessWindow&>(*opened);
  window.SetVisible(true);
  EXPECT_TRUE(window.CanBeSeen());
  window.SetCovered(true);
  EXPECT_FALSE(window.CanBeSeen());
  window.SetCovered(false);
  EXPECT_TRUE(window.CanBeSeen());
  window.ChangeState(WindowState::Minimized, 32, 16);
  EXPECT_FALSE(window.CanBeSeen());
  window.ChangeState(WindowState::Restored, 32, 16);
  EXPECT_TRUE(window.CanBeSeen());
  // Showing the window leaves no entry either; the state changes carry the client size passed in,
  // even when minimized.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"uncovered", "state 1 32x16", "state 0 32x16"}))
      << "only an uncovering is reported, not a covering";
}

TEST(HeadlessWindowTest, AResizeStartsBlackAtTheNewSizeAndAMinimizedWindowKeepsItsPixels) {
  HeadlessDisplay display;
  RecordedEvents events;
  auto opened = display.OpenWindow("w", PLACEMENT, events);
  auto& window = dynamic_cast<HeadlessWindow&>(*opened);
  // One white pixel as a marker: it has to survive minimizing and be gone after the resize to 64 x
  // 48.
  window.Pixels()[0] = 0xffffff;

  window.ChangeState(WindowState::Minimized, 32, 16);
  EXPECT_TRUE(window.Minimized());
  EXPECT_EQ(window.PixelAt(0, 0), 0xffffffu);

  window.ChangeState(WindowState::Maximized, 64, 48);
  EXPECT_FALSE(window.Minimized());
  EXPECT_EQ(window.Width(), 64);
  EXPECT_EQ(window.Height(), 48);
  EXPECT_EQ(window.Placement().client.left, 14) << "the client area grows from where it is";
  EXPECT_EQ(window.Placement().client.top, 40);
  EXPECT_EQ(window.ClientPixels(), std::vector<std::uint32_t>(64 * 48, 0));
  EXPECT_EQ(events.seen, (std::vector<std::string>{"state 1 32x16", "state 2 64x48"}));
}

TEST(HeadlessWindowTest, TypedCharactersAndTheCloseButtonReachTheWindowInOrder) {
  HeadlessDisplay display;
  RecordedEvents events;
  auto opened = display.OpenWindow("w", PLACEMENT, events);
  auto& window = dynamic_cast<HeadlessWindow&>(*opened);
  window.TypeCharacter('a');
  // A code above ASCII arrives unchanged: 0xe9 is 233.
  window.TypeCharacter(0xe9);
  window.RequestClose();
  EXPECT_EQ(events.seen, (std::vector<std::string>{"char 97", "char 233", "close"}));
}

}  // namespace
