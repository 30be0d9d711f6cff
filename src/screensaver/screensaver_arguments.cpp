/*
 * Turns the raw command line into a mode and a window handle without reporting errors: what it
 * cannot make sense of becomes the default result, settings with no owner. The switch letter picks
 * the mode, and WindowHandle reads what follows it for a preview or the settings.
 */
#include "screensaver/screensaver_arguments.h"

#include <cctype>
#include <optional>

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

std::optional<std::uintptr_t> WindowHandle(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == ':') text = Trimmed(text.substr(1));
  if (text.empty()) return std::nullopt;
  std::uintptr_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uintptr_t next = value * 10 + static_cast<std::uintptr_t>(c - '0');
    // A product that wrapped round no longer divides back to value, so a number too big for
    // uintptr_t is refused.
    if (next / 10 != value) return std::nullopt;
    value = next;
  }
  // 0 stands for no window in the result, so it cannot be a handle.
  if (value == 0) return std::nullopt;
  return value;
}

}  // namespace

ScreensaverArguments ParseScreensaverArguments(std::string_view commandLine) {
  const std::string_view line = Trimmed(commandLine);
  if (line.size() < 2 || (line[0] != '/' && line[0] != '-')) return {};
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(line[1])));
  const std::string_view rest = line.substr(2);
  if (letter == 's' && Trimmed(rest).empty()) return {ScreensaverMode::Run, 0};
  if (letter == 'p') {
    if (const std::optional<std::uintptr_t> window = WindowHandle(rest)) {
      return {ScreensaverMode::Preview, *window};
    }
  }
  if (letter == 'c') return {ScreensaverMode::Settings, WindowHandle(rest).value_or(0)};
  return {};
}
