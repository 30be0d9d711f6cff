// What an X11 screensaver daemon hands its display programs: the window to draw into (--root,
// --window-id ID, $XSCREENSAVER_WINDOW) and, from its settings, --next-every SECONDS.
#pragma once

#include <optional>

#include "command_line/argument_reader.h"

// A window of another program to draw the show into.
struct ScreensaverWindow {
  std::optional<unsigned long> id;  // none: the root window
};

class DaemonOptions {
 public:
  // Takes the reader's current argument when it is one of the daemon's; false otherwise. The
  // reader must know --window-id and --next-every as options with values. Throws ArgumentError.
  bool Take(ArgumentReader& reader);

  // The window asked for: --window-id's (the daemon's settings preview gives it with --root),
  // else with --root $XSCREENSAVER_WINDOW's (the daemon's window, covering the real root) or the
  // root, else $XSCREENSAVER_WINDOW's alone; none when nothing asks for one. `environment` is
  // $XSCREENSAVER_WINDOW, null when unset. Throws ArgumentError for a bad one.
  std::optional<ScreensaverWindow> Window(const char* environment) const;

  // --next-every's seconds, when given.
  std::optional<int> NextEverySeconds() const { return nextEvery; }

 private:
  bool root = false;
  std::optional<unsigned long> windowId;
  std::optional<int> nextEvery;
};
