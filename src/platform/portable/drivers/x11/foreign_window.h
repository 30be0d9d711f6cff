// Drawing into an X11 window that another program owns, as screensaver daemons hand one to their
// display programs, or into the root window. Such a window may go away at any time (the daemon
// destroys it, the X server ends): that is noticed, never waited on. Xlib's header stays out.
// Does not support: input to such a window; its program ends the show with a signal.
#pragma once

#include <optional>
#include <string>

#include "platform/portable/drivers/x11/x11_window_manager.h"

namespace portable::x11 {

// The window `id` (none: the root window) of the display in $DISPLAY, if it exists; otherwise
// nothing, and `error` says why.
std::optional<WindowId> FindForeignWindow(std::optional<WindowId> id, std::string& error);

// From now on, before anything is asked about the window: an X error about it marks it lost
// instead of ending the process with Xlib's lines, other X errors are ignored, and a lost
// connection to the X server says so in one line and ends the process with 1.
void TakeErrorsAbout(WindowId window);

// From now on: the window's size changes, exposures and destruction are reported to `display`'s
// client; an X error about the window marks it lost instead of ending the process; a lost
// connection to the X server says so in one line and ends the process with 1.
void WatchForeignWindow(_XDisplay* display, WindowId window);

// Before the display lets go of the server, whose end (SDL_Quit) gives the errors back to Xlib's
// handler: the errors still on their way (about what was made for a window already gone, freed)
// come to ours.
void TakePendingErrors(_XDisplay* display);

// Whether the watched window was destroyed or an X error said it is not there (any more).
bool ForeignWindowLost();
// The window destroyed, as its DestroyNotify tells.
void MarkForeignWindowLost();

}  // namespace portable::x11
