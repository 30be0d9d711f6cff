/*
 * Checks how a whole-number scale from 1 to 8 is chosen: a usable GDK_SCALE decides, and otherwise
 * the dots per inch are divided by 96 and rounded down.
 */
#include "platform/portable/drivers/sdl/desktop_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

TEST(DesktopScale, GdkScaleFirstThenDotsPerInch) {
  struct Case {
    const char* gdkScale;
    std::optional<float> dotsPerInch;
    int expected;
  };
  // For example, 191.9 / 96 is just under 2 and gives 1, while 2000 / 96 is over 20 and is held at
  // 8.
  for (const Case& c : std::vector<Case>{
           {"2", 96.0F, 2},  // the desktop's scale wins
           {"1", 288.0F, 1},
           {"12", std::nullopt, 8},  // at most 8
           {nullptr, 96.0F, 1},
           {nullptr, 100.0F, 1},  // Xvfb's
           {nullptr, 191.9F, 1},  // rounded down
           {nullptr, 192.0F, 2},
           {nullptr, 288.0F, 3},
           {nullptr, 2000.0F, 8},
           {nullptr, 25.4F, 1},         // at least 1
           {nullptr, std::nullopt, 1},  // nothing known
           {nullptr, NAN, 1},
           {"", 192.0F, 2},  // an empty or unusable GDK_SCALE is passed over
           {"0", 192.0F, 2},
           {"-3", 96.0F, 1},
           {"2x", 96.0F, 1},
           {"1.5", 192.0F, 2},
       }) {
    // The message replaces a null gdkScale, because streaming a null character pointer is
    // undefined.
    EXPECT_EQ(portable::AutoScale(c.gdkScale, c.dotsPerInch), c.expected)
        << (c.gdkScale ? c.gdkScale : "(unset)") << ", " << (c.dotsPerInch ? *c.dotsPerInch : -1.0F)
        << " dpi";
  }
}

}  // namespace
