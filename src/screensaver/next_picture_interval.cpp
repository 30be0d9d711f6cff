/*
 * Bounds the interval from either source: unusable text gives nothing, for the caller to report,
 * while an unusable stored value silently becomes the default.
 */
#include "screensaver/next_picture_interval.h"

#include "command_line/whole_number.h"

std::optional<int> ParseNextEverySeconds(std::string_view text) {
  int seconds = 0;
  if (!ParseWholeNumber(text, seconds) || seconds > MAX_NEXT_EVERY_SECONDS) return std::nullopt;
  return seconds;
}

int NextEverySecondsOrDefault(std::optional<unsigned long> stored) {
  if (!stored || *stored > static_cast<unsigned long>(MAX_NEXT_EVERY_SECONDS)) {
    return DEFAULT_NEXT_EVERY_SECONDS;
  }
  return static_cast<int>(*stored);
}
