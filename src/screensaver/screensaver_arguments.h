// What Windows asks of a screensaver on its command line: /s to run full screen, /p HWND to draw
// a preview into the settings dialog's window, /c (or nothing) for its settings.
#pragma once

#include <cstdint>
#include <string_view>

enum class ScreensaverMode { Run, Preview, Settings };

struct ScreensaverArguments {
  ScreensaverMode mode = ScreensaverMode::Settings;
  // The window handle of /p, or the one /c:HWND names to own the settings dialog; 0 for none.
  std::uintptr_t window = 0;
};

// Reads the command line after the program's name. The letter may come as /s or -s, in either
// case, and a window handle after a space or a colon ("/p 1234", "/p:1234", "/c:5678"). A preview
// without a handle, and anything else, ask for the settings (without an owner).
ScreensaverArguments ParseScreensaverArguments(std::string_view commandLine);
