// The command line of the viewer on our own layer. The Windows program has none: it ignores
// its command line.
#pragma once

#include <optional>
#include <string>

#include "platform/portable/drivers/presenting/integer_scaling.h"
#include "screensaver/daemon_options.h"
#include "screensaver/next_picture_interval.h"

struct ViewerOptions {
  std::optional<int> scale;  // none: from the desktop's scale
  bool fullscreen = false;
  std::optional<std::string> picture;                 // none: the program's own path
  std::optional<ScreensaverWindow> screensaver;       // the window a screensaver daemon hands over
  int nextEverySeconds = DEFAULT_NEXT_EVERY_SECONDS;  // with `screensaver`; 0: one pattern
  bool help = false;
  bool version = false;
};

// Reads `tintflux [--scale N|auto] [--fullscreen] [--picture PATH] [--help] [--version]` or
// `tintflux [--root | --window-id ID] [--next-every SECONDS]`; `screensaverWindow` is the value of
// $XSCREENSAVER_WINDOW (null when it is not set): the window --root stands for under a
// screensaver daemon, and the one drawn into when neither option is given. Throws ArgumentError.
ViewerOptions ParseViewerOptions(int argc, const char* const* argv,
                                 const char* screensaverWindow = nullptr);

extern const char* const VIEWER_USAGE;
