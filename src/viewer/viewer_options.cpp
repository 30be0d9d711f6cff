/*
 * Turns the command line into ViewerOptions, or throws ArgumentError. Each argument is offered to
 * DaemonOptions first and then matched against the viewer's own options. Which options may go
 * together is checked only after the loop, so those checks do not depend on the order of the
 * arguments. The window a daemon hands over decides them: with one, the options of the viewer's
 * own window are refused; without one, --next-every is.
 */
#include "viewer/viewer_options.h"

#include <optional>
#include <string_view>

#include "command_line/argument_error.h"
#include "command_line/argument_reader.h"
#include "command_line/escaped_argument.h"
#include "command_line/whole_number.h"
#include "screensaver/next_picture_interval.h"

// The limits and defaults in this text are typed out, not built from MAX_SCALE or
// DEFAULT_NEXT_EVERY_SECONDS, so they must be changed together. The header's extern declaration
// gives this const pointer external linkage; without it other sources could not link to it.
const char* const VIEWER_USAGE =
    "Usage: tintflux [--scale N|auto] [--fullscreen] [--picture PATH]\n"
    "       tintflux [--root] [--window-id ID] [--next-every SECONDS]\n"
    "\n"
    "Shows colour-cycling pictures in a window. Every character key shows the next of the 44\n"
    "patterns and saves it as an 8-bit BMP file; close the window to end. F11 or Alt+Enter\n"
    "switches between the window and full screen.\n"
    "\n"
    "  --scale N|auto   show every picture pixel as an N x N block, N = 1 ... 8; auto (the\n"
    "                   default) follows the desktop's scale (GDK_SCALE, else the screen's DPI / "
    "96).\n"
    "                   N is not held to the screen: a window larger than it reaches past its\n"
    "                   edges, its frame's buttons with it (F11 then fits the picture)\n"
    "  --fullscreen     start in full screen: the picture as large as whole pixels allow, centred\n"
    "  --picture PATH   save the pictures to PATH instead of /tmp/tintflux.bmp\n"
    "\n"
    "As a display program of an X11 screensaver daemon it draws the show into a window of\n"
    "another program: each picture whole, without the caption, fitted to the window's size; it\n"
    "takes no input, saves no file and ends on SIGTERM:\n"
    "  --root           draw on the root window ($XSCREENSAVER_WINDOW's window when that is set)\n"
    "  --window-id ID   draw into the window ID, decimal or 0x hexadecimal, also with --root\n"
    "                   (with neither, $XSCREENSAVER_WINDOW's window when that is set)\n"
    "  --next-every SECONDS  the next pattern every SECONDS, 0 ... 3600 (default 20; 0 keeps\n"
    "                   the first); the daemon's settings pass it\n"
    "\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: 0 when the window was closed or another copy already shows its window on this\n"
    "display, 1 when there is no display, the window drawn into went away or the program failed,\n"
    "2 for a bad argument.\n";

namespace {

// Takes numbers only; the caller deals with "auto" first. A number out of range, such as 0, gets
// the same message as text that is no number.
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

ViewerOptions ParseViewerOptions(int argc, const char* const* argv, const char* screensaverWindow) {
  ViewerOptions options;
  DaemonOptions daemon;
  // The options named here are followed by a value. The last two belong to DaemonOptions but are
  // listed too, since one reader serves both.
  ArgumentReader reader(argc, argv, {"--scale", "--picture", "--window-id", "--next-every"});
  while (reader.Next()) {
    // An argument taken here must skip the chain below, which would refuse it as unknown.
    if (daemon.Take(reader)) continue;
    const std::string_view argument = reader.Argument();
    if (reader.IsOption("--scale")) {
      if (reader.Value() != "auto") options.scale = ParseScale(reader.Value());
    } else if (reader.IsOption("--picture")) {
      if (reader.Value().empty())
        throw ArgumentError("--picture: an empty path cannot be saved to");
      // A string of its own: main points PicturePath at its characters, which have to outlast this
      // call.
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
  // Leaves before the checks on combinations, so "--help --root --fullscreen" still shows the
  // help. An unknown argument has already thrown in the loop, even after --help.
  if (options.help || options.version) return options;
  options.screensaver = daemon.Window(screensaverWindow);
  options.nextEverySeconds = daemon.NextEverySeconds().value_or(DEFAULT_NEXT_EVERY_SECONDS);
  // The window may come from $XSCREENSAVER_WINDOW alone, so --fullscreen can be refused with no
  // daemon option on the command line.
  if (options.screensaver && (options.scale || options.fullscreen || options.picture)) {
    throw ArgumentError(
        "--scale, --fullscreen and --picture are for the viewer's own window; drawing into "
        "another window fits the picture to it and saves nothing");
  }
  // Asks `daemon` again because options.nextEverySeconds has the default filled in by now: a given
  // --next-every 20 would look the same as none.
  if (!options.screensaver && daemon.NextEverySeconds()) {
    throw ArgumentError("--next-every: only with --root, --window-id or $XSCREENSAVER_WINDOW");
  }
  return options;
}
