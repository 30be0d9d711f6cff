// The small interface between our user-interface services and whatever shows the windows: SDL2
// for real windows, or the headless display of the tests. Nothing here includes SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/portable/gdi/gdi_objects.h"
#include "platform/portable/win32_types.h"

namespace portable {

// How a window is shown on the screen.
enum class WindowState { Restored, Minimized, Maximized };

// What a shown window reports back to the window it stands for.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // A key press that gives a character, as Windows would report it in WM_CHAR.
  virtual void OnCharacter(unsigned code) = 0;
  // The close button, a close request from the window manager or a termination signal.
  virtual void OnCloseRequest() = 0;
  // The user or the window manager resized, maximized, minimized or restored the window;
  // `width` x `height` is its client size now (a minimized window's, the size it comes back at).
  virtual void OnStateChanged(WindowState state, int width, int height) = 0;
  // Other windows covered the whole window and no longer do.
  virtual void OnUncovered() = 0;
};

// Where a window goes on the screen, in screen pixels: its outer frame and its client area.
struct WindowPlacement {
  RECT outer;
  RECT client;
};

// A window as the display shows it. Its pixels are the client area; Changed() shows them.
// While the window is minimized, hidden or covered whole by other windows, nothing is shown.
class NativeWindow : public Surface {
 public:
  virtual void SetVisible(bool visible) = 0;
};

struct ScreenSize {
  int width;
  int height;
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;

  // The part of the screen that windows may use (without panels and docks).
  virtual ScreenSize UsableArea() = 0;
  // A hidden window, or null if the display cannot make one.
  virtual std::unique_ptr<NativeWindow> OpenWindow(const std::string& title,
                                                   const WindowPlacement& placement,
                                                   WindowEvents& events) = 0;

  // Window classes seen across running copies of the program: a class is claimed while this
  // process has a window of it, and a claim fails while another copy holds one.
  virtual bool ClaimClass(const std::string& className) = 0;
  virtual void ReleaseClass(const std::string& className) = 0;
  virtual bool IsClassClaimedElsewhere(const std::string& className) = 0;

  // Milliseconds on a clock that never goes back.
  virtual std::uint64_t NowMs() = 0;
  // Waits until input arrives or `timeoutMs` has passed (no timeout: until input arrives), and
  // hands what arrived to the windows' WindowEvents.
  virtual void WaitForInput(std::optional<std::uint64_t> timeoutMs) = 0;
};

// The display all windows go to. Without one set, the process stops with a message.
DisplayBackend& Display();
// Replaces the display; every window of the previous one must be gone. Null leaves none set.
void SetDisplayBackend(std::unique_ptr<DisplayBackend> display);

}  // namespace portable
