// The display of real windows, through SDL2. Only sdl_display.cpp and sdl_window.cpp include SDL.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/portable/display/display_backend.h"

namespace portable {

// How the display shows windows: bigger than their client area (every client pixel as a
// scale x scale block) and in full screen. Neither changes what the program sees.
struct SdlDisplayOptions {
  std::optional<int> scale;  // 1 ... MAX_SCALE; none: the desktop's own (AutoScale)
  bool fullscreen = false;   // windows open in full screen
};

// Opens the display of the session (X11 or Wayland), or returns null and says why in `error`.
std::unique_ptr<DisplayBackend> OpenSdlDisplay(const SdlDisplayOptions& options,
                                               std::string& error);

}  // namespace portable
