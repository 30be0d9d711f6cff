// The viewer's entry on our own layer: its command line, then the program as Windows starts it.
#include <cstdio>
#include <cstdlib>

#include "app/show_controller.h"
#include "command_line/argument_error.h"
#include "command_line/standard_output.h"
#include "platform/portable/startup/start_program.h"
#include "screensaver/screensaver_show.h"
#include "tintflux_version.h"
#include "viewer/viewer_options.h"

namespace {

constexpr int EXIT_BAD_ARGUMENT = 2;

}  // namespace

int main(int argc, char** argv) {
  ViewerOptions options;
  try {
    options = ParseViewerOptions(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
  } catch (const ArgumentError& error) {
    std::fprintf(stderr, "tintflux: %s\n", error.what());
    return EXIT_BAD_ARGUMENT;
  }
  if (options.help) {
    std::fputs(VIEWER_USAGE, stdout);
    return FinishStandardOutput("tintflux", 0);
  }
  if (options.version) {
    std::puts("tintflux " TINTFLUX_VERSION);
    return FinishStandardOutput("tintflux", 0);
  }
  if (options.picture) PicturePath = options.picture->c_str();
  portable::SdlDisplayOptions display{options.scale, options.fullscreen, std::nullopt};
  if (options.screensaver) {
    ShowAsScreensaver(options.nextEverySeconds, nullptr);
    display.foreign = portable::ForeignWindow{options.screensaver->id};
  }
  return portable::StartProgram(argc, argv, display);
}
