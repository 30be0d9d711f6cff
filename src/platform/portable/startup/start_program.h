// How a program on our layer starts: the Windows start-up's work, done for a `main`.
#pragma once

#include "platform/portable/drivers/sdl/sdl_display.h"

namespace portable {

// Opens the session's display with `options` and runs the program's WinMain on it with the
// usual instance handle of a Windows program and the rest of the command line. Without a display
// it says so on the standard error stream and returns 1; so too when the program drew into another
// program's window and that window went away.
int StartProgram(int argc, char** argv, const SdlDisplayOptions& options);

}  // namespace portable
