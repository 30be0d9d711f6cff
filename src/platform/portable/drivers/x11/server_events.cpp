/*
 * Reduces raw X events to the few facts the display acts on, and sleeps until the server or a
 * second descriptor has something. Read() understands the visibility events that TellWhenCovered()
 * asks for. Wait() skips its queue check while no request has gone out since the last one, so
 * Pumped() must follow outside reads.
 */
#include "platform/portable/drivers/x11/server_events.h"

#include <X11/Xlib.h>
#include <poll.h>

namespace portable::x11 {

namespace {

constexpr float MILLIMETRES_PER_INCH = 25.4F;

}  // namespace

ServerEvent Read(_XDisplay* display, const _XEvent& event) {
  ServerEvent read;
  read.window = event.xany.window;
  switch (event.type) {
    case KeyPress:
      read.keyPress = true;
      read.ctrlHeld = (event.xkey.state & ControlMask) != 0;
      read.altHeld = (event.xkey.state & Mod1Mask) != 0;
      break;
    case DestroyNotify:
      read.destroyed = true;
      break;
    case VisibilityNotify:
      read.coveredWhole = event.xvisibility.state == VisibilityFullyObscured;
      break;
    // A window manager may set the state before or after it gives the window its new size.
    case ConfigureNotify:
      read.managerStateMayHaveChanged = true;
      break;
    case PropertyNotify:
      read.managerStateMayHaveChanged = IsWindowManagerState(display, event.xproperty.atom);
      break;
    default:
      break;
  }
  return read;
}

void TellWhenCovered(_XDisplay* display, WindowId window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return;
  // XSelectInput replaces this client's whole mask, so the old bits go in again.
  XSelectInput(display, window, attributes.your_event_mask | VisibilityChangeMask);
}

std::optional<float> DotsPerInch(_XDisplay* display) {
  const int screen = DefaultScreen(display);
  const int millimetres = DisplayWidthMM(display, screen);
  if (millimetres <= 0) return std::nullopt;
  // 1920 pixels over 508 mm give 1920 * 25.4 / 508 = 96.
  return static_cast<float>(DisplayWidth(display, screen)) * MILLIMETRES_PER_INCH /
         static_cast<float>(millimetres);
}

ServerWait::Woken ServerWait::Wait(int timeoutMs, int otherDescriptor) {
  if (quietSince != XNextRequest(display)) {
    XFlush(display);
    // quietSince stays unset here, so the next call looks at the queue again.
    if (XEventsQueued(display, QueuedAlready) > 0) return {true, false};
    quietSince = XNextRequest(display);
  }
  pollfd waits[] = {{ConnectionNumber(display), POLLIN, 0}, {otherDescriptor, POLLIN, 0}};
  // A timeout and a failed poll, such as one a signal interrupts, both report nothing woken.
  if (poll(waits, 2, timeoutMs) <= 0) return {false, false};
  return {waits[0].revents != 0, waits[1].revents != 0};
}

}  // namespace portable::x11
