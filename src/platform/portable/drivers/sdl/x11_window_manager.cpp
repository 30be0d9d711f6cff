/*
 * Answers three questions about an X11 window manager from what it leaves on the server: whether
 * one runs, whether it shows a window full screen, and whether a changed property is its window
 * state. Nothing is kept between calls.
 */
#include "platform/portable/drivers/sdl/x11_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace portable::x11 {

namespace {

// The window a window manager names itself on, if the root window names one that exists.
bool RootNamesManager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  // A missing property still gives Success, with type None and no items, so the type and count
  // have to be tested as well.
  const bool named =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &remaining, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1;
  if (data != nullptr) XFree(data);
  return named;
}

}  // namespace

bool HasWindowManager(Display* display) {
  // A manager holds the selection of its screen, "WM_S0" for screen 0; where nobody owns it, the
  // root window's property decides.
  const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
  if (XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None) {
    return true;
  }
  return RootNamesManager(display);
}

bool ShownFullscreen(Display* display, WindowId window) {
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                         &remaining, &data) == Success &&
      type == XA_ATOM && format == 32) {
    // Xlib returns format 32 items as C longs, even where those have 64 bits, so stepping by Atom
    // is right.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == fullscreen;
  }
  if (data != nullptr) XFree(data);
  return found;
}

bool IsWindowManagerState(Display* display, unsigned long atom) {
  return atom == XInternAtom(display, "_NET_WM_STATE", False);
}

}  // namespace portable::x11
