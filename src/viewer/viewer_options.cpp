/*
 * Turns the viewer's arguments and the value of $XSCREENSAVER_WINDOW into one ViewerOptions, or
 * throws ArgumentError with a message that names the bad argument. ParseViewerOptions first reads
 * the arguments one by one, checking each value as it comes, and only then the combinations, since
 * options may come in any order. The window to draw into is chosen between those steps, because
 * the last checks depend on whether the show runs in its own window or in another program's.
 */
#include "viewer/viewer_options.h"

#include <optional>
#include <string_view>

#include "command_line/argument_error.h"
#include "command_line/argument_reader.h"
#include "command_line/escaped_argument.h"
#include "command_line/whole_number.h"

// The limits and the default are typed out in this text, so a change to MAX_NEXT_EVERY_SECONDS,
// DEFAULT_NEXT_EVERY_SECONDS or portable::MAX_SCALE needs a change here too.
const char* const VIEWER_USAGE =
    "Usage: tintflux [--scale N|auto] [--fullscreen] [--picture PATH]\n"
    "       tintflux [--root | --window-id ID] [--next-every SECONDS]\n"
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
    "\n"
    "As a display program of an X11 screensaver daemon it draws the show into a window of\n"
    "another program, fitted to its size, takes no input, saves no file and ends on SIGTERM:\n"
    "  --root           draw on the root window ($XSCREENSAVER_WINDOW's window when that is set)\n"
    "  --window-id ID   draw into the window ID, decimal or 0x hexadecimal\n"
    "                   (with neither, $XSCREENSAVER_WINDOW's window when that is set)\n"
    "  --next-every SECONDS  the next pattern every SECONDS, 0 ... 3600 (default 20; 0 keeps\n"
    "                   the first)\n"
    "\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: 0 when the window was closed or another copy already shows its window on this\n"
    "display, 1 when there is no display, the window drawn into went away or the program failed,\n"
    "2 for a bad argument.\n";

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

// X11 window ids: decimal, or hexadecimal after 0x as the daemons write them; never 0 (None),
// at most 32 bits.
std::optional<unsigned long> ParseWindowId(std::string_view text) {
  int base = 10;
  // A bare "0x" is too short to count as a prefix, so it is read as decimal and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  // Ten digits are enough for the largest decimal id, 4294967295, and even ten hexadecimal digits
  // fit into 64 bits, so value cannot overflow before the range check. Leading zeros count towards
  // the ten.
  if (text.empty() || text.size() > 10) return std::nullopt;
  unsigned long long value = 0;
  for (const char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    // For "0x1a" the prefix is gone and base is 16: value goes from 0 to 1, then to 1 * 16 + 10 =
    // 26.
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  if (value == 0 || value > 0xFFFFFFFFULL) return std::nullopt;
  return static_cast<unsigned long>(value);
}

unsigned long WindowIdOption(std::string_view text) {
  const std::optional<unsigned long> id = ParseWindowId(text);
  if (!id) {
    throw ArgumentError("--window-id " + EscapedArgument(text) +
                        ": expected a window id, decimal or 0x hexadecimal");
  }
  return *id;
}

int ParseNextEvery(std::string_view text) {
  int seconds = 0;
  if (!ParseWholeNumber(text, seconds) || seconds > MAX_NEXT_EVERY_SECONDS) {
    throw ArgumentError("--next-every " + EscapedArgument(text) +
                        ": expected a whole number of seconds from 0 to " +
                        std::to_string(MAX_NEXT_EVERY_SECONDS));
  }
  return seconds;
}

// --root under a screensaver daemon means the daemon's window: it covers the real root.
std::optional<ScreensaverWindow> ChooseScreensaverWindow(bool root,
                                                         std::optional<unsigned long> windowId,
                                                         const char* environment) {
  // An explicit id wins before the environment is looked at, so a malformed variable does no harm
  // then.
  if (windowId) return ScreensaverWindow{windowId};
  if (environment == nullptr || *environment == '\0') {
    // Two levels of "none": a ScreensaverWindow without an id is the root window, while no
    // ScreensaverWindow at all means the viewer's own window.
    return root ? std::optional<ScreensaverWindow>(ScreensaverWindow{}) : std::nullopt;
  }
  const std::optional<unsigned long> id = ParseWindowId(environment);
  if (!id) {
    throw ArgumentError("XSCREENSAVER_WINDOW=" + EscapedArgument(environment) +
                        ": expected a window id, decimal or 0x hexadecimal");
  }
  return ScreensaverWindow{id};
}

}  // namespace

ViewerOptions ParseViewerOptions(int argc, const char* const* argv, const char* screensaverWindow) {
  ViewerOptions options;
  bool root = false;
  std::optional<unsigned long> windowId;
  bool nextEveryGiven = false;
  // The options listed here are the ones that take a value; a new one of that kind must be added
  // to the list as well as to the chain below.
  ArgumentReader reader(argc, argv, {"--scale", "--picture", "--window-id", "--next-every"});
  while (reader.Next()) {
    const std::string_view argument = reader.Argument();
    if (reader.IsOption("--scale")) {
      // auto stores nothing, since an empty scale already stands for the desktop's.
      if (reader.Value() != "auto") options.scale = ParseScale(reader.Value());
    } else if (reader.IsOption("--picture")) {
      if (reader.Value().empty())
        throw ArgumentError("--picture: an empty path cannot be saved to");
      options.picture = std::string(reader.Value());
    } else if (reader.IsOption("--fullscreen")) {
      options.fullscreen = true;
    } else if (reader.IsOption("--root")) {
      root = true;
    } else if (reader.IsOption("--window-id")) {
      windowId = WindowIdOption(reader.Value());
    } else if (reader.IsOption("--next-every")) {
      options.nextEverySeconds = ParseNextEvery(reader.Value());
      // Remembered apart from the number, because --next-every 20 leaves the same value as the
      // default and would otherwise escape the check at the end.
      nextEveryGiven = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else {
      throw ArgumentError(EscapedArgument(argument) + ": unknown argument (see --help)");
    }
  }
  if (root && windowId) throw ArgumentError("--root and --window-id: give one window to draw into");
  // Returns before the environment is read, so --help and --version still work when
  // $XSCREENSAVER_WINDOW is malformed.
  if (options.help || options.version) return options;
  options.screensaver = ChooseScreensaverWindow(root, windowId, screensaverWindow);
  // The window may come from the environment alone, so --fullscreen is refused under a daemon that
  // sets the variable even without --root or --window-id.
  if (options.screensaver && (options.scale || options.fullscreen || options.picture)) {
    throw ArgumentError(
        "--scale, --fullscreen and --picture are for the viewer's own window; drawing into "
        "another window fits the picture to it and saves nothing");
  }
  if (!options.screensaver && nextEveryGiven) {
    throw ArgumentError("--next-every: only with --root, --window-id or $XSCREENSAVER_WINDOW");
  }
  return options;
}
