/*
 * Collects the window and interval options one argument at a time, then settles which window to
 * draw into. Take stores what it recognises; Window is asked after the arguments are read, since
 * it weighs the stored options against the environment's value. Both send window ids through the
 * same strict parser, so a bad id raises an ArgumentError that names its source and text.
 */
#include "screensaver/daemon_options.h"

#include <string>
#include <string_view>

#include "command_line/argument_error.h"
#include "command_line/escaped_argument.h"
#include "screensaver/next_picture_interval.h"

namespace {

// X11 window ids: decimal, or hexadecimal after 0x as the daemons write them; never 0 (None),
// at most 32 bits.
std::optional<unsigned long> ParseWindowId(std::string_view text) {
  int base = 10;
  // The size test leaves a bare "0x" in base 10, where its x is refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  // Ten digits are enough for the largest decimal id, 4294967295, and keep even hexadecimal input
  // below 2^40, so value cannot overflow before the range check.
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
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  if (value == 0 || value > 0xFFFFFFFFULL) return std::nullopt;
  return static_cast<unsigned long>(value);
}

unsigned long WindowId(const std::string& source, std::string_view text) {
  const std::optional<unsigned long> id = ParseWindowId(text);
  if (!id) {
    throw ArgumentError(source + EscapedArgument(text) +
                        ": expected a window id, decimal or 0x hexadecimal");
  }
  return *id;
}

}  // namespace

bool DaemonOptions::Take(ArgumentReader& reader) {
  if (reader.IsOption("--root")) {
    root = true;
  } else if (reader.IsOption("--window-id")) {
    windowId = WindowId("--window-id ", reader.Value());
  } else if (reader.IsOption("--next-every")) {
    nextEvery = ParseNextEverySeconds(reader.Value());
    if (!nextEvery) {
      throw ArgumentError("--next-every " + EscapedArgument(reader.Value()) +
                          ": expected a whole number of seconds from 0 to " +
                          std::to_string(MAX_NEXT_EVERY_SECONDS));
    }
  } else {
    return false;
  }
  return true;
}

std::optional<ScreensaverWindow> DaemonOptions::Window(const char* environment) const {
  if (windowId) return ScreensaverWindow{windowId};
  // An empty variable counts as unset; a malformed one throws even with --root instead of falling
  // back to the root window.
  if (environment == nullptr || *environment == '\0') {
    return root ? std::optional<ScreensaverWindow>(ScreensaverWindow{}) : std::nullopt;
  }
  return ScreensaverWindow{WindowId("XSCREENSAVER_WINDOW=", environment)};
}
