#include "platform/portable/drivers/x11/foreign_window.h"

#include <X11/Xlib.h>
#include <errno.h>
#include <unistd.h>

#include <cstdio>

namespace portable::x11 {

namespace {

WindowId watched = 0;
bool lost = false;

// Xlib's own handler ends the process with several lines for any error. Errors about the
// watched window mean it is gone; others (a request SDL makes that this server refuses) are not
// worth ending the show for.
int OnError(Display*, XErrorEvent* error) {
  if (error->resourceid == watched &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    lost = true;
  }
  return 0;
}

// Must not return: Xlib ends the process itself after it. One line rather than Xlib's few.
int OnConnectionLost(Display*) {
  std::fprintf(stderr, "%s: the X server went away\n", program_invocation_short_name);
  std::fflush(stderr);
  _exit(1);
}

// Errors of a look-up on a connection of its own.
bool failedLookUp = false;
int OnLookUpError(Display*, XErrorEvent*) {
  failedLookUp = true;
  return 0;
}

}  // namespace

std::optional<WindowId> FindForeignWindow(std::optional<WindowId> id, std::string& error) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    error = "cannot connect to the X server";
    return std::nullopt;
  }
  const WindowId window = id.value_or(DefaultRootWindow(display));
  failedLookUp = false;
  auto* before = XSetErrorHandler(OnLookUpError);
  XWindowAttributes attributes;
  const bool found = XGetWindowAttributes(display, window, &attributes) != 0 && !failedLookUp;
  XSetErrorHandler(before);
  XCloseDisplay(display);
  if (!found) {
    char text[64];
    std::snprintf(text, sizeof text, "there is no window 0x%lx", window);
    error = text;
    return std::nullopt;
  }
  return window;
}

void TakeErrorsAbout(WindowId window) {
  watched = window;
  lost = false;
  XSetErrorHandler(OnError);
  XSetIOErrorHandler(OnConnectionLost);
}

void WatchForeignWindow(Display* display, WindowId window) {
  TakeErrorsAbout(window);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    lost = true;
    return;
  }
  XSelectInput(display, window, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
  XSync(display, False);
}

void TakePendingErrors(Display* display) { XSync(display, False); }

bool ForeignWindowLost() { return lost; }

void MarkForeignWindowLost() { lost = true; }

}  // namespace portable::x11
