// The display of real windows, through SDL2. Only sdl_display.cpp and sdl_window.cpp include SDL.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/portable/display/display_backend.h"

namespace portable {

// A window another program shows, for the program's window to be drawn into, as an X11
// screensaver daemon hands one to its display programs: the picture fitted to its size, no
// input taken, no lock claimed, and a next picture (a character, as from a key) every
// `nextPictureSeconds` (0: never).
struct ForeignWindow {
  std::optional<unsigned long> id;  // none: the root window
  int nextPictureSeconds = 0;
  // Set once the window has gone away (and that was said on the standard error stream).
  std::shared_ptr<bool> lost = std::make_shared<bool>(false);
};

// How the display shows windows: bigger than their client area (every client pixel as a
// scale x scale block), in full screen, or in a window of another program. None of it changes
// what the program sees.
struct SdlDisplayOptions {
  std::optional<int> scale;  // 1 ... MAX_SCALE; none: the desktop's own (AutoScale)
  bool fullscreen = false;   // windows open in full screen
  std::optional<ForeignWindow> foreign;
};

// Opens the display of the session (X11 or Wayland), or returns null and says why in `error`.
std::unique_ptr<DisplayBackend> OpenSdlDisplay(const SdlDisplayOptions& options,
                                               std::string& error);

}  // namespace portable
