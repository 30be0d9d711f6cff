// The display of a web page, through Emscripten: the page's canvas stands for the window's client
// area. Only canvas_display.cpp and canvas_display.js talk to the page.
#pragma once

#include <memory>

#include "platform/portable/display/display_backend.h"

namespace portable {

// The page's display. The page provides the canvas #picture and sizes it on the screen; it may
// hold the show's clock with Module.setShowHeld(held).
std::unique_ptr<DisplayBackend> OpenCanvasDisplay();

}  // namespace portable
