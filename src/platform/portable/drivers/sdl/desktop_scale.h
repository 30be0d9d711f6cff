// The scale that `--scale auto` shows windows at: the desktop's own.
#pragma once

#include <optional>

namespace portable {

// The whole-number scale of GDK_SCALE (`gdkScale`, null when it is not set) if it holds one;
// otherwise the display's dots per inch over 96, rounded down. At least 1, at most MAX_SCALE;
// 1 when neither is known.
int AutoScale(const char* gdkScale, std::optional<float> dotsPerInch);

}  // namespace portable
