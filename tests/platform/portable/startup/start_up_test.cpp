// How a main starts the program on our layer: RunWinMain hands WinMain what the Windows start-up
// hands it, on the display given, and takes the display away again; StartProgram without any
// display to open says so and never runs WinMain. This test's WinMain stands for the program's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/portable/drivers/headless/headless_display.h"
#include "platform/portable/startup/run_win_main.h"
#include "platform/portable/startup/start_program.h"
#include "platform/win32.h"

namespace {

// WinMain copies its arguments and the current display into the shared called, and returns the
// shared result, so a test sets result beforehand and reads called afterwards. Tests that check
// the record clear it first, since it outlives each test. The defaults of previousInstance and
// showCommand differ from the values expected, so a WinMain that never ran can't pass for one that
// was handed them.
struct WinMainCall {
  int calls = 0;
  HINSTANCE instance = nullptr;
  HINSTANCE previousInstance = reinterpret_cast<HINSTANCE>(1);
  std::string commandLine;
  int showCommand = -1;
  portable::DisplayBackend* display = nullptr;
};
WinMainCall called;
int result = 0;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand) {
  ++called.calls;
  called.instance = instance;
  called.previousInstance = previousInstance;
  called.commandLine = commandLine;
  called.showCommand = showCommand;
  called.display = &portable::Display();
  return result;
}

namespace {

TEST(RunWinMain, RunsWinMainAsWindowsStartsItOnTheDisplayGiven) {
  called = {};
  result = 7;
  auto display = std::make_unique<portable::HeadlessDisplay>();
  // Taken before the move, which leaves display empty; afterwards it serves only as an address to
  // compare.
  portable::DisplayBackend* given = display.get();
  char commandLine[] = "--picture a.bmp";
  EXPECT_EQ(portable::RunWinMain(std::move(display), commandLine), 7) << "WinMain's result";
  EXPECT_EQ(called.calls, 1);
  EXPECT_EQ(called.instance, reinterpret_cast<HINSTANCE>(0x400000))
      << "a Windows program's usual instance handle";
  EXPECT_EQ(called.previousInstance, nullptr);
  EXPECT_EQ(called.commandLine, "--picture a.bmp");
  EXPECT_EQ(called.showCommand, SW_SHOWDEFAULT);
  EXPECT_EQ(called.display, given);
}

TEST(RunWinMainDeathTest, TheDisplayIsGoneOnceWinMainHasReturned) {
  // The threadsafe style starts the test binary again for the death check and runs this test from
  // its top, so the child makes its own RunWinMain call before it asks for the display.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char commandLine[] = "";
  portable::RunWinMain(std::make_unique<portable::HeadlessDisplay>(), commandLine);
  EXPECT_DEATH(portable::Display(), "no display set");
}

TEST(StartProgram, WithoutADisplaySaysSoUnderTheProgramsNameAndRunsNothing) {
  called = {};
  // The session running the tests may have a display, so its variables go first. SDL_VIDEODRIVER
  // could also name a driver that needs no session.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  char program[] = "/usr/games/tintflux";
  char option[] = "--scale";
  char* argv[] = {program, option, nullptr};
  testing::internal::CaptureStderr();
  const int status = portable::StartProgram(2, argv, {});
  const std::string error = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(called.calls, 0);
  // rfind from position 0 can match only at the start, so this checks a prefix: of
  // /usr/games/tintflux only the last part is printed.
  EXPECT_EQ(error.rfind("tintflux: no display to show the window on: ", 0), 0u) << error;
  EXPECT_NE(error.find("; start it in an X11 or Wayland session\n"), std::string::npos) << error;
}

}  // namespace
