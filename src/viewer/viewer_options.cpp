#include "viewer/viewer_options.h"

#include <string_view>

#include "command_line/argument_error.h"
#include "command_line/argument_reader.h"
#include "command_line/escaped_argument.h"
#include "command_line/whole_number.h"

const char* const VIEWER_USAGE =
    "Usage: tintflux [--scale N|auto] [--fullscreen] [--picture PATH]\n"
    "\n"
    "Shows colour-cycling pictures in a window. Every character key shows the next of the 44\n"
    "patterns and saves it as an 8-bit BMP file; close the window to end. F11 or Alt+Enter\n"
    "switches between the window and full screen.\n"
    "\n"
    "  --scale N|auto   show every picture pixel as an N x N block, N = 1 ... 8; auto (the\n"
    "                   default) follows the desktop's scale (GDK_SCALE, else the screen's DPI / "
    "96)\n"
    "  --fullscreen     start in full screen: the picture as large as whole pixels allow, centred\n"
    "  --picture PATH   save the pictures to PATH instead of /tmp/tintflux.bmp\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: 0 when the window was closed or another copy already shows its window on this\n"
    "display, 1 when there is no display or the program failed, 2 for a bad argument.\n";

namespace {

int ParseScale(std::string_view text) {
  int scale = 0;
  if (!ParseWholeNumber(text, scale) || scale < 1 || scale > portable::MAX_SCALE) {
    throw ArgumentError("--scale " + EscapedArgument(text) +
                        ": expected auto or a whole number from 1 to " +
                        std::to_string(portable::MAX_SCALE));
  }
  return scale;
}

}  // namespace

ViewerOptions ParseViewerOptions(int argc, const char* const* argv) {
  ViewerOptions options;
  ArgumentReader reader(argc, argv, {"--scale", "--picture"});
  while (reader.Next()) {
    const std::string_view argument = reader.Argument();
    if (reader.IsOption("--scale")) {
      if (reader.Value() != "auto") options.scale = ParseScale(reader.Value());
    } else if (reader.IsOption("--picture")) {
      if (reader.Value().empty())
        throw ArgumentError("--picture: an empty path cannot be saved to");
      options.picture = std::string(reader.Value());
    } else if (reader.IsOption("--fullscreen")) {
      options.fullscreen = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else {
      throw ArgumentError(EscapedArgument(argument) + ": unknown argument (see --help)");
    }
  }
  return options;
}
