#include "platform/portable/drivers/x11/x11_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace portable::x11 {

namespace {

// The values of a window's property of 32-bit items of `type` (at most `limit` of them); none
// where the window has no such property.
std::vector<unsigned long> PropertyItems(Display* display, Window window, Atom property, Atom type,
                                         long limit) {
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, property, 0, limit, False, type, &actualType, &format,
                         &count, &remaining, &data) == Success &&
      actualType == type && format == 32) {
    // Xlib hands 32-bit items over as longs.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

// Whether the root window names the window a window manager names itself on.
bool RootNamesManager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  return PropertyItems(display, DefaultRootWindow(display), check, XA_WINDOW, 1).size() == 1;
}

}  // namespace

bool HasWindowManager(Display* display) {
  const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
  if (XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None) {
    return true;
  }
  return RootNamesManager(display);
}

bool ShownFullscreen(Display* display, WindowId window) {
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  const std::vector<unsigned long> atoms = PropertyItems(display, window, state, XA_ATOM, 64);
  return std::find(atoms.begin(), atoms.end(), fullscreen) != atoms.end();
}

bool IsWindowManagerState(Display* display, unsigned long atom) {
  return atom == XInternAtom(display, "_NET_WM_STATE", False);
}

}  // namespace portable::x11
