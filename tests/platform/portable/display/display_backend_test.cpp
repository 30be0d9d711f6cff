// Which display the windows go to: the one set, and never one made up behind the program's back.
#include "platform/portable/display/display_backend.h"

#include <gtest/gtest.h>

#include "platform/portable/drivers/headless/headless_display.h"
#include "platform/win32.h"

namespace {

TEST(DisplayBackendDeathTest, ServicesThatNeedADisplayStopWhenNoneIsSet) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  portable::SetDisplayBackend(nullptr);
  EXPECT_DEATH(portable::Display(), "no display set");
  EXPECT_DEATH(GetSystemMetrics(SM_CXFULLSCREEN), "no display set");
}

TEST(DisplayBackendTest, ServicesUseTheDisplaySet) {
  portable::HeadlessDisplay& display = portable::UseHeadlessDisplay();
  EXPECT_EQ(&portable::Display(), &display);
  display.SetScreenSize(640, 480);
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 640);
  portable::SetDisplayBackend(nullptr);
}

}  // namespace
