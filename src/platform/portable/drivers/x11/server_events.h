// What the X server tells a window's display beyond what SDL passes on, and how the display
// sleeps on the server's connection. Xlib's own header stays out.
// Does not support: events of windows other than the display's own and the one drawn into.
#pragma once

#include <optional>

#include "platform/portable/drivers/x11/x11_window_manager.h"

union _XEvent;

namespace portable::x11 {

// What one event from the server means to the display.
struct ServerEvent {
  WindowId window = 0;
  // A key press, with the modifiers the server sent with it.
  bool keyPress = false;
  bool ctrlHeld = false;
  bool altHeld = false;  // Mod1, the Alt key; AltGr is another modifier
  bool destroyed = false;
  std::optional<bool> coveredWhole;  // a change of visibility
  // The window manager may have changed the window's full-screen state (a new size or state).
  bool managerStateMayHaveChanged = false;
};
ServerEvent Read(_XDisplay* display, const _XEvent& event);

// Asks the server to report when the window becomes covered whole by others or no longer; SDL
// asks for no visibility events, and the mask it chose stays.
void TellWhenCovered(_XDisplay* display, WindowId window);

// The server's own idea of the screen's resolution, where it has one.
std::optional<float> DotsPerInch(_XDisplay* display);

// Sleeps on the X server's connection and one more descriptor (the signal pipe). Events that
// Xlib read while it waited for a reply are in its queue, not on the connection, so they are
// looked for first; that is only needed when a request went out since the last look, as Xlib
// reads only then.
class ServerWait {
 public:
  explicit ServerWait(_XDisplay* connection) : display(connection) {}

  struct Woken {
    bool input;
    bool other;
  };
  // `timeoutMs` < 0: until something comes.
  Woken Wait(int timeoutMs, int otherDescriptor);
  // SDL has read from the connection since.
  void Pumped() { quietSince.reset(); }

 private:
  _XDisplay* display;
  std::optional<unsigned long> quietSince;  // the next request number when last looked
};

}  // namespace portable::x11
