// Real windows through SDL2: SDL makes the windows and takes the input, on X11 or Wayland; what
// only one of those has is drivers/x11/'s or drivers/wayland/'s. This header keeps SDL out.
//
// Supports: windows at a given screen position that the user and the window manager may resize,
// maximize, minimize and restore, each change reported with the window's new client size;
// showing them at a whole scale (--scale, or the desktop's own) and in full screen (F11 or
// Alt+Enter toggle it; the window manager's own full screen is the same; without a window manager
// on X11 the window takes the screen itself), what changed sent before each wait at most once per
// refresh of the display (sdl_window.h); on Wayland at the output's scale; drawing into another
// program's X11 window or the root window instead (foreign_window.h); the picture drawn again
// whenever the window is exposed; text input, and Enter, Backspace, Tab, Escape and Ctrl+letter, as
// characters the way Windows gives them, each key one character however fast keys come (none while
// Alt is held, where Windows gives system characters instead); the close button, WM_DELETE_WINDOW,
// SIGINT, SIGTERM, SIGHUP as close requests; the usable area of the main display; window classes
// claimed across running copies through a lock file per user and display; waiting for input or a
// timeout asleep in the kernel (on X11 on the server connection, on Wayland on the compositor's,
// not watched until just after its answer to the last picture is due: a signal ends the sleep at
// once, a key at the next refresh; elsewhere in SDL_WaitEventTimeout).
//
// On X11 the framebuffer is plain shared memory; the accelerated path is off because in a
// virtual X server it is software OpenGL at many times the cost. On Wayland our wl_shm buffers
// show the picture, and the windows are made without OpenGL (windows_without_opengl.h); only
// where the compositor offers no wl_shm does SDL's renderer stand behind the framebuffer.
//
// On X11 a window covered whole by others shows nothing, as when minimized; a compositing
// window manager reports every window uncovered, and there it goes on showing.
//
// Does not support: the mouse, displays other than the primary one, telling a window covered
// whole by others from one that is not anywhere but on X11, another program's window on Wayland
// (there is no such thing to be handed).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/portable/display/display_backend.h"

namespace portable {

// A window another program shows, for the program's window to be drawn into, as an X11
// screensaver daemon hands one to its display programs: the picture fitted to its size, no
// input taken, no lock claimed.
struct ForeignWindow {
  std::optional<unsigned long> id;  // none: the root window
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
  // Set once a window of the program's own could not be made (and that was said on the
  // standard error stream): the program then ends as if it had been closed, and ends non-zero.
  std::shared_ptr<bool> windowRefused = std::make_shared<bool>(false);
};

// Opens the display of the session (X11 or Wayland), or returns null and says why in `error`.
std::unique_ptr<DisplayBackend> OpenSdlDisplay(const SdlDisplayOptions& options,
                                               std::string& error);

}  // namespace portable
