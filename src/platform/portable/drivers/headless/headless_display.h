// A display that exists only in memory, for tests: windows are pixel buffers, the screen has
// the size the test gives it, input is what the test types, and time is a clock that moves only
// when the test (or, failing that, the message loop) moves it.
//
// Driving a message loop: GetMessageA asks the display to wait whenever it finds nothing to
// return. The headless display then calls the test's idle handler, once per wait; the handler
// plays the user and the passing time (TypeCharacter, RequestClose, AdvanceClock, reading the
// pixels), and GetMessageA looks again when it returns. A whole WinMain can run on the test's
// thread this way:
//
//   portable::HeadlessDisplay& display = portable::UseHeadlessDisplay();
//   int idle = 0;
//   display.SetIdleHandler([&] {
//     HWND window = FindWindowA("WEaaaa", nullptr);
//     auto* shown = portable::HeadlessWindow::Of(window);
//     if (++idle == 5) shown->TypeCharacter('a');
//     if (idle == 10) shown->RequestClose();
//     display.AdvanceClock(10);
//   });
//   EXPECT_EQ(WinMain(instance, nullptr, commandLine, SW_SHOWDEFAULT), 0);
//
// Without an idle handler, the clock jumps to the next timer that is due; with no timer either,
// nothing could ever happen, and the process stops with a message instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/portable/display/display_backend.h"

namespace portable {

class HeadlessDisplay final : public DisplayBackend {
 public:
  // The usable area of the screen; 1024 x 768 until a test sets it.
  void SetScreenSize(int width, int height);
  void AdvanceClock(std::uint64_t milliseconds);
  void SetIdleHandler(std::function<void()> handler);
  // Makes a window class look as if another running copy of the program had a window of it.
  void SetClassHeldElsewhere(const std::string& className, bool held);

  ScreenSize UsableArea() override;
  std::unique_ptr<NativeWindow> OpenWindow(const std::string& title,
                                           const WindowPlacement& placement,
                                           WindowEvents& events) override;
  bool ClaimClass(const std::string& className) override;
  void ReleaseClass(const std::string& className) override;
  bool IsClassClaimedElsewhere(const std::string& className) override;
  std::uint64_t NowMs() override;
  void WaitForInput(std::optional<std::uint64_t> timeoutMs) override;

 private:
  ScreenSize screen{1024, 768};
  std::uint64_t now = 0;
  std::function<void()> idle;
  std::set<std::string> heldElsewhere;  // class names in lower case
};

// Installs a fresh headless display (the previous display's windows must be gone) and returns it.
HeadlessDisplay& UseHeadlessDisplay();

// A window of the headless display: what it shows, and the input a user would give it.
class HeadlessWindow final : public NativeWindow {
 public:
  // The headless window behind a window handle; null if the handle is not a live window shown on
  // the headless display.
  static HeadlessWindow* Of(HWND window);

  HeadlessWindow(std::string windowTitle, const WindowPlacement& windowPlacement,
                 WindowEvents& windowEvents);

  const std::string& Title() const { return title; }
  // In screen pixels: where the outer frame and the client area are.
  const WindowPlacement& Placement() const { return placement; }
  bool Visible() const { return visible; }
  // The client area's pixels, 0x00RRGGBB, top row first.
  const std::vector<std::uint32_t>& ClientPixels() const { return pixels; }
  std::uint32_t PixelAt(int x, int y) const;
  // How often the client area has changed: every BitBlt or TextOutA into it counts once.
  int Changes() const { return changes; }

  // A key press that gives this character (auto-repeat is one call per character).
  void TypeCharacter(unsigned code);
  // The close button.
  void RequestClose();
  // The user resizing, maximizing, minimizing or restoring the window, to a client area of
  // `width` x `height` (a minimized window keeps its size and pixels). The pixels of a client
  // area that changed size start out black.
  void ChangeState(WindowState state, int width, int height);
  bool Minimized() const { return minimized; }
  // Other windows covering the whole window, or no longer.
  void SetCovered(bool covered);

  int Width() const override;
  int Height() const override;
  std::uint32_t* Storage() override { return pixels.data(); }
  // Nothing presents a headless window: what is drawn is its picture at once.
  void Changed(const RECT&) override {
    ExpandPending();
    ++changes;
  }
  void SetVisible(bool shown) override { visible = shown; }
  bool CanBeSeen() const override { return visible && !minimized && !covered; }

 private:
  std::string title;
  WindowPlacement placement;
  WindowEvents& events;
  std::vector<std::uint32_t> pixels;
  bool visible = false;
  bool minimized = false;
  bool covered = false;
  int changes = 0;
};

}  // namespace portable
