// Runs the program's WinMain on a display, as the Windows start-up does: with the usual instance
// handle of a Windows program and the given command line.
#pragma once

#include <memory>

#include "platform/portable/display/display_backend.h"

namespace portable {

// Sets `display` for the program's windows, runs WinMain and returns its result; the display is
// gone again afterwards.
int RunWinMain(std::unique_ptr<DisplayBackend> display, char* commandLine);

}  // namespace portable
