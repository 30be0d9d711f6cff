#include "platform/portable/startup/start_program.h"

#include <cstdio>
#include <string>

#include "command_line/win_main_command_line.h"
#include "platform/portable/startup/run_win_main.h"
#include "platform/portable/system/file_size_limit.h"

namespace {

std::string ProgramName(const char* path) {
  const std::string name = path == nullptr ? "" : path;
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

namespace portable {

int StartProgram(int argc, char** argv, const SdlDisplayOptions& options) {
  FailWritesPastTheFileSizeLimit();
  std::string error;
  std::unique_ptr<DisplayBackend> display = OpenSdlDisplay(options, error);
  if (display == nullptr) {
    std::fprintf(
        stderr, "%s: no display to show the window on: %s; start it in an X11 or Wayland session\n",
        ProgramName(argc > 0 ? argv[0] : nullptr).c_str(), error.c_str());
    return 1;
  }
  std::string commandLine = WinMainCommandLine(argc, argv);
  const int result = RunWinMain(std::move(display), commandLine.data());
  // The program ends as when its window is closed; a window that could not be made, or losing
  // another program's window, is a failure.
  const bool foreignWindowLost = options.foreign && *options.foreign->lost;
  return result == 0 && (foreignWindowLost || *options.windowRefused) ? 1 : result;
}

}  // namespace portable
