// The display of a web page, through Emscripten: the page's frame element and its canvas stand for
// the window. Only canvas_display.cpp talks to the page.
#pragma once

#include <memory>

#include "platform/portable/display/display_backend.h"

namespace portable {

// The page's display. The page provides the frame: #window holding #window-title,
// #window-close and the canvas #window-client, inside #desktop, the part of the page that
// windows may use.
std::unique_ptr<DisplayBackend> OpenCanvasDisplay();

}  // namespace portable
