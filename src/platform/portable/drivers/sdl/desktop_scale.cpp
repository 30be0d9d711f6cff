/*
 * Derives a whole window scale from the given text if it holds a number of at least 1, else from
 * the display's resolution.
 */
#include "platform/portable/drivers/sdl/desktop_scale.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/portable/drivers/presenting/integer_scaling.h"

namespace portable {

namespace {

// The screen's resolution that desktops treat as scale 1.
constexpr float UNSCALED_DOTS_PER_INCH = 96.0F;

std::optional<long> WholeNumber(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  // Cleared first because strtol sets errno on overflow but does not reset it on success.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

}  // namespace

int AutoScale(const char* gdkScale, std::optional<float> dotsPerInch) {
  if (const std::optional<long> desktop = WholeNumber(gdkScale); desktop && *desktop >= 1) {
    return static_cast<int>(std::min<long>(*desktop, MAX_SCALE));
  }
  if (!dotsPerInch || !std::isfinite(*dotsPerInch)) return 1;
  // 144 dots per inch give 1.5, so 1; 192 give 2; below 96 the clamp raises 0 to 1.
  const float scale = std::floor(*dotsPerInch / UNSCALED_DOTS_PER_INCH);
  return static_cast<int>(std::clamp(scale, 1.0F, static_cast<float>(MAX_SCALE)));
}

}  // namespace portable
