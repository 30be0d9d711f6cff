// The display of real windows, through SDL2. Only sdl_display.cpp includes SDL.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/portable/display/display_backend.h"

namespace portable {

// How the display shows the program's windows; the program itself never sees these.
struct SdlDisplayOptions {
  std::optional<int> scale;  // screen pixels per client pixel; none: from the desktop's scale
  bool fullscreen = false;
};

// Opens the display of the session (X11 or Wayland), or returns null and says why in `error`.
std::unique_ptr<DisplayBackend> OpenSdlDisplay(const SdlDisplayOptions& options,
                                               std::string& error);

}  // namespace portable
