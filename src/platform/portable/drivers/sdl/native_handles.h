// What an SDL window is on the display system beneath it, for the drivers of that system
// (drivers/x11/, drivers/wayland/). Only native_handles.cpp reads SDL's system information,
// whose header brings in Xlib's and Wayland's own.
#pragma once

#include <SDL.h>

struct _XDisplay;
union _XEvent;
struct wl_display;
struct wl_surface;

namespace portable {

struct NativeHandles {
  _XDisplay* x11Display = nullptr;  // on X11
  unsigned long x11Window = 0;
  wl_display* waylandDisplay = nullptr;  // on Wayland
  wl_surface* waylandSurface = nullptr;
};

// Null members where SDL cannot say or the window is on neither.
NativeHandles HandlesOf(SDL_Window* window);

// The X event an SDL_SYSWMEVENT carries; null for another system's.
const _XEvent* X11EventOf(const SDL_SysWMmsg& message);

}  // namespace portable
