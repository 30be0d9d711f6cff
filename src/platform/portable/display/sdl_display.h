// The display of real windows, through SDL2. Only sdl_display.cpp includes SDL.
#pragma once

#include <memory>
#include <string>

#include "platform/portable/display/display_backend.h"

namespace portable {

// Opens the display of the session (X11 or Wayland), or returns null and says why in `error`.
std::unique_ptr<DisplayBackend> OpenSdlDisplay(std::string& error);

}  // namespace portable
