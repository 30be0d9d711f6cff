// The viewer's entry on our own layer: its command line, then the program as Windows starts it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/show_controller.h"
#include "command_line/argument_error.h"
#include "platform/portable/startup/start_program.h"
#include "platform/portable/system/standard_output.h"
#include "screensaver/screensaver_show.h"
#include "tintflux_version.h"
#include "viewer/viewer_options.h"

namespace {

// Output that never arrived is an error, as the usual command-line tools make it.
int Print(const std::string& text) {
  if (portable::WriteStandardOutput(text)) return 0;
  std::fprintf(stderr, "tintflux: cannot write to the standard output: %s\n", std::strerror(errno));
  return 1;
}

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
    return Print(VIEWER_USAGE);
  }
  if (options.version) {
    return Print("tintflux " TINTFLUX_VERSION "\n");
  }
  if (options.picture) PicturePath = options.picture->c_str();
  portable::SdlDisplayOptions display{options.scale, options.fullscreen, std::nullopt};
  if (options.screensaver) {
    ShowAsScreensaver(options.nextEverySeconds, nullptr);
    display.foreign = portable::ForeignWindow{options.screensaver->id};
  }
  return portable::StartProgram(argc, argv, display);
}
