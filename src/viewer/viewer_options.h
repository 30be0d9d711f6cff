// The command line of the viewer on our own layer. The Windows program has none: it ignores
// its command line.
#pragma once

#include <optional>
#include <string>

#include "platform/portable/drivers/sdl/integer_scaling.h"

struct ViewerOptions {
  std::optional<int> scale;  // none: from the desktop's scale
  bool fullscreen = false;
  std::optional<std::string> picture;  // none: the program's own path
  bool help = false;
  bool version = false;
};

// Reads `tintflux [--scale N|auto] [--fullscreen] [--picture PATH] [--help] [--version]`;
// throws ArgumentError.
ViewerOptions ParseViewerOptions(int argc, const char* const* argv);

extern const char* const VIEWER_USAGE;
