// The process entry: opens the display and runs the program's WinMain, as the Windows start-up
// does, with the usual instance handle of a Windows program.
#include <cstdio>
#include <string>

#include "platform/portable/display/display_backend.h"
#include "platform/portable/display/sdl_display.h"
#include "platform/portable/user/user.h"

namespace {

std::string ProgramName(const char* path) {
  const std::string name = path == nullptr ? "" : path;
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// What follows the program's name, as Windows hands it to WinMain.
std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::unique_ptr<portable::DisplayBackend> display = portable::OpenSdlDisplay(error);
  if (display == nullptr) {
    std::fprintf(
        stderr, "%s: no display to show the window on: %s; start it in an X11 or Wayland session\n",
        ProgramName(argc > 0 ? argv[0] : nullptr).c_str(), error.c_str());
    return 1;
  }
  portable::SetDisplayBackend(std::move(display));
  std::string commandLine = CommandLine(argc, argv);
  const int result =
      WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, commandLine.data(), SW_SHOWDEFAULT);
  portable::SetDisplayBackend(nullptr);
  return result;
}
