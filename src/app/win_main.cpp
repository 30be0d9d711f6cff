// The program's entry: the window, the first picture, the timer and the handlers, the message
// loop, and the one place where errors are caught.
#include <cstdio>

#include "app/show_controller.h"
#include "patterns/pattern_generator.h"
#include "window/window_engine.h"

namespace {

constexpr int kBitCount = 8;
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr UINT_PTR kTimerId = 0;
constexpr UINT kTimerPeriodMs = 10;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand) {
  try {
    WindowEngine engine(showCommand, instance, previousInstance, commandLine);
    TheImage.Initialize(kBitCount, kWidth, kHeight);
    GeneratePattern(CurrentPattern, &TheImage);
    Palette palette(256);
    ShowNewPicture(palette);

    const UINT_PTR timer = SetTimer(engine.GetHwnd(), kTimerId, kTimerPeriodMs, nullptr);
    engine.AddHandler(WM_TIMER, OnTimer);
    engine.AddHandler(WM_CHAR, OnChar);
    engine.Run();
    KillTimer(engine.GetHwnd(), timer);
    return 0;
  } catch (const char* message) {
    std::fputs(message, stderr);
    return 1;
  } catch (...) {
    std::fputs("Unknown exception!\n", stderr);
    return 1;
  }
}
