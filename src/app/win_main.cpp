// The program's entry: the window, the first picture, the timer and the handlers, the message
// loop, and the one place where errors are caught.
#include <cstdio>

#include "app/show_controller.h"
#include "window/window_engine.h"

namespace {

constexpr UINT_PTR TIMER_ID = 0;
constexpr UINT TIMER_PERIOD_MS = 10;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand) {
  try {
    WindowEngine engine(showCommand, instance, previousInstance, commandLine);
    Palette palette(256);
    ShowFirstPicture(palette);

    const UINT_PTR timer = SetTimer(engine.GetHwnd(), TIMER_ID, TIMER_PERIOD_MS, nullptr);
    engine.AddHandler(WM_TIMER, OnTimer);
    engine.AddHandler(WM_CHAR, OnChar);
    if (WindowMade != nullptr && engine.GetHwnd() != nullptr) WindowMade(engine);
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
