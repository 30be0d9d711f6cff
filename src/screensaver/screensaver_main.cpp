// tintflux.scr: the show as a Windows screensaver. The show is the program's own (src/app); this
// is only where it is shown and what ends it.
#include <cstdio>

#include "app/show_controller.h"
#include "patterns/random_source.h"
#include "screensaver/screensaver_arguments.h"
#include "screensaver/screensaver_window.h"

namespace {

int RunShow(HINSTANCE instance, HWND previewParent) {
  PicturePath = nullptr;  // a screensaver keeps no files
  // The viewer's window takes the random stream's first two values for its place: taken here
  // too, the patterns that draw noise come out as the viewer shows them.
  NextRandom();
  NextRandom();
  Palette palette(256);
  ShowFirstPicture(palette);
  if (CreateScreensaverWindow(instance, previewParent) == nullptr) return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  const ScreensaverArguments arguments = ParseScreensaverArguments(commandLine);
  try {
    switch (arguments.mode) {
      case ScreensaverMode::Run:
        return RunShow(instance, nullptr);
      case ScreensaverMode::Preview: {
        const HWND parent = reinterpret_cast<HWND>(arguments.previewWindow);
        return IsWindow(parent) ? RunShow(instance, parent) : 1;
      }
      case ScreensaverMode::Settings:
        MessageBoxA(nullptr, "tintflux has nothing to set: it shows its patterns as they are.",
                    "tintflux", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
  } catch (const char* message) {
    std::fputs(message, stderr);
  } catch (...) {
    std::fputs("Unknown exception!\n", stderr);
  }
  return 1;
}
