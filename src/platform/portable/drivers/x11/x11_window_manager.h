// What an X11 window manager does for a window, and what a window does for itself where there is
// none: a kiosk, a session started with xinit, a bare X server. Xlib's own header stays out, so
// its macros (None, Bool, Status, ...) reach nobody who includes this.
// Does not support: window managers that follow neither standard (they count as none).
#pragma once

struct _XDisplay;

namespace portable::x11 {

using WindowId = unsigned long;

// Whether a window manager runs on the display's screen: one owns the WM_Sn selection or names
// itself on the root window, as the window manager standards ask.
bool HasWindowManager(_XDisplay* display);

// Whether the window manager shows the window in full screen (_NET_WM_STATE_FULLSCREEN).
bool ShownFullscreen(_XDisplay* display, WindowId window);

// Whether the property that changed is the window manager's state of a window.
bool IsWindowManagerState(_XDisplay* display, unsigned long atom);

}  // namespace portable::x11
