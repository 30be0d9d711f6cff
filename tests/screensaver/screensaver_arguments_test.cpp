/*
 * Runs command lines through the parser and compares the mode and window number it returns. The
 * switch is one letter in either case after / or -, and a decimal window number may follow a colon
 * or spaces.
 */
#include "screensaver/screensaver_arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreensaverArgumentsTest, ReadsWhatWindowsPasses) {
  const struct {
    const char* line;
    ScreensaverMode mode;
    // Zero means no window. A bad number after /c loses just the number, since the mode is
    // Settings anyway; after /p it changes the mode too.
    std::uintptr_t window;
  } cases[] = {
      {"/s", ScreensaverMode::Run, 0},
      {"/S", ScreensaverMode::Run, 0},
      {"-s", ScreensaverMode::Run, 0},
      {"  /s  ", ScreensaverMode::Run, 0},
      {"/p 1234", ScreensaverMode::Preview, 1234},
      {"/P:655460", ScreensaverMode::Preview, 655460},
      {"/p  : 77", ScreensaverMode::Preview, 77},
      {"/c", ScreensaverMode::Settings, 0},
      {"/c:5678", ScreensaverMode::Settings, 5678},
      {"/C 91", ScreensaverMode::Settings, 91},
      {"/c:x", ScreensaverMode::Settings, 0},
      {"", ScreensaverMode::Settings, 0},
      // A preview without a window to draw into, and what no Windows sends, ask for the settings.
      {"/p", ScreensaverMode::Settings, 0},
      {"/p 0", ScreensaverMode::Settings, 0},
      {"/p 12x", ScreensaverMode::Settings, 0},
      {"/p 99999999999999999999999", ScreensaverMode::Settings, 0},
      {"/start", ScreensaverMode::Settings, 0},
      {"s", ScreensaverMode::Settings, 0},
  };
  for (const auto& c : cases) {
    const ScreensaverArguments arguments = ParseScreensaverArguments(c.line);
    EXPECT_EQ(arguments.mode, c.mode) << c.line;
    EXPECT_EQ(arguments.window, c.window) << c.line;
  }
}

}  // namespace
