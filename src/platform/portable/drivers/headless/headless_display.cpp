/*
 * Keeps the screen, the clock and the windows in memory, so that a test decides what a message
 * loop sees. Input calls on a window go straight to the WindowEvents it was opened with, and a
 * wait for input runs the idle handler or moves the clock. A window holds its WindowEvents by
 * reference, so that object must outlive it.
 */
#include "platform/portable/drivers/headless/headless_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/portable/user/desktop.h"
#include "platform/portable/user/window_classes.h"

namespace portable {

void HeadlessDisplay::SetScreenSize(int width, int height) { screen = {width, height}; }

void HeadlessDisplay::AdvanceClock(std::uint64_t milliseconds) { now += milliseconds; }

void HeadlessDisplay::SetIdleHandler(std::function<void()> handler) { idle = std::move(handler); }

void HeadlessDisplay::SetClassHeldElsewhere(const std::string& className, bool held) {
  if (held) {
    heldElsewhere.insert(ClassKey(className));
  } else {
    heldElsewhere.erase(ClassKey(className));
  }
}

ScreenSize HeadlessDisplay::UsableArea() { return screen; }

std::unique_ptr<NativeWindow> HeadlessDisplay::OpenWindow(const std::string& title,
                                                          const WindowPlacement& placement,
                                                          WindowEvents& events) {
  return std::make_unique<HeadlessWindow>(title, placement, events);
}

// Records nothing: a claim fails only for a name set through SetClassHeldElsewhere, so there is
// nothing to release.
bool HeadlessDisplay::ClaimClass(const std::string& className) {
  return !IsClassClaimedElsewhere(className);
}

void HeadlessDisplay::ReleaseClass(const std::string&) {}

bool HeadlessDisplay::IsClassClaimedElsewhere(const std::string& className) {
  return heldElsewhere.count(ClassKey(className)) > 0;
}

std::uint64_t HeadlessDisplay::NowMs() { return now; }

void HeadlessDisplay::WaitForInput(std::optional<std::uint64_t> timeoutMs) {
  // With a handler the timeout is ignored and the clock stands still unless the handler advances
  // it.
  if (idle) {
    idle();
  } else if (timeoutMs) {
    now += *timeoutMs;
  } else {
    std::fputs("headless display: GetMessageA would wait forever: no idle handler, no timer\n",
               stderr);
    std::abort();
  }
}

HeadlessDisplay& UseHeadlessDisplay() {
  auto display = std::make_unique<HeadlessDisplay>();
  // Taken before the move; it stays valid until another display is installed.
  HeadlessDisplay& installed = *display;
  SetDisplayBackend(std::move(display));
  return installed;
}

HeadlessWindow* HeadlessWindow::Of(HWND window) {
  return dynamic_cast<HeadlessWindow*>(NativeWindowOf(window));
}

// The pixel buffer is sized from the placement, so placement must stay declared before pixels.
HeadlessWindow::HeadlessWindow(std::string windowTitle, const WindowPlacement& windowPlacement,
                               WindowEvents& windowEvents)
    : title(std::move(windowTitle)),
      placement(windowPlacement),
      events(windowEvents),
      pixels(static_cast<std::size_t>(Width()) * Height(), 0) {}

std::uint32_t HeadlessWindow::PixelAt(int x, int y) const {
  if (x < 0 || x >= Width() || y < 0 || y >= Height()) {
    throw std::out_of_range("HeadlessWindow::PixelAt: outside the client area");
  }
  return pixels[static_cast<std::size_t>(y) * Width() + x];
}

void HeadlessWindow::TypeCharacter(unsigned code) { events.OnCharacter(code); }

void HeadlessWindow::RequestClose() { events.OnCloseRequest(); }

void HeadlessWindow::ChangeState(WindowState state, int width, int height) {
  minimized = state == WindowState::Minimized;
  // Minimizing ignores the given size. Otherwise the top left corner stays: left 10 and width 300
  // give right 310.
  if (!minimized && (width != Width() || height != Height())) {
    placement.client.right = placement.client.left + width;
    placement.client.bottom = placement.client.top + height;
    // This may move the buffer, so pointers from an earlier Pixels() call must not be kept.
    pixels.assign(static_cast<std::size_t>(Width()) * Height(), 0);
  }
  // Reported last, so that the receiver already finds the new size and pixels.
  events.OnStateChanged(state, width, height);
}

void HeadlessWindow::SetCovered(bool nowCovered) {
  covered = nowCovered;
  // Each call with false reports, even if the window was not covered before.
  if (!covered) events.OnUncovered();
}

int HeadlessWindow::Width() const {
  return std::max(0, static_cast<int>(placement.client.right - placement.client.left));
}

int HeadlessWindow::Height() const {
  return std::max(0, static_cast<int>(placement.client.bottom - placement.client.top));
}

}  // namespace portable
