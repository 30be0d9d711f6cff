// tintflux.scr's start: what Windows asks of a screensaver on its command line, then the program's
// own WinMain for the show, full screen or as a preview, or the settings dialog.
#include <cstdint>

#include "app/show_controller.h"
#include "command_line/win_main_command_line.h"
#include "screensaver/screensaver_arguments.h"
#include "screensaver/screensaver_show.h"
#include "screensaver/screensaver_window.h"
#include "screensaver/settings_dialog.h"
#include "screensaver/settings_store.h"

namespace {

// The program names its window class after bits of its instance handle, and ends at once when a
// window of that class is there: under a handle of its own (a module's is a multiple of 64 KB) a
// running viewer does not keep the screensaver away, and a second full-screen copy ends.
HINSTANCE ScreensaversInstance() {
  return reinterpret_cast<HINSTANCE>(reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)) +
                                     8);
}

}  // namespace

int main(int argc, char** argv) {
  const ScreensaverArguments arguments = ParseScreensaverArguments(WinMainCommandLine(argc, argv));
  const HWND window = reinterpret_cast<HWND>(arguments.window);
  switch (arguments.mode) {
    case ScreensaverMode::Settings:
      return ShowSettingsDialog(GetModuleHandleA(nullptr), IsWindow(window) ? window : nullptr);
    case ScreensaverMode::Preview:
      if (!IsWindow(window)) return 1;
      SetPreviewParent(window);
      ShowAsScreensaver(ReadNextEverySeconds(), FillThePreview);
      break;
    case ScreensaverMode::Run:
      ShowAsScreensaver(ReadNextEverySeconds(), CoverTheScreens);
      break;
  }
  char noArguments[] = "";
  return WinMain(ScreensaversInstance(), nullptr, noArguments, SW_HIDE);
}
