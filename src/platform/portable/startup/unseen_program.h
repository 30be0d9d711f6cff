// Running the program's own WinMain with its window on no screen, its keys pressed for it, for a
// front end that makes pictures by pressing keys (tintflux-render). Elsewhere than on Windows the
// window is on our headless display; on Windows it is a hidden window of the system's, under an
// instance handle of its own, so that a running viewer (whose window class is named after its
// handle) does not take it for a second copy of itself.
#pragma once

#include <functional>

#include "platform/win32.h"

namespace portable {

// Runs WinMain with an empty command line. Whenever the program is ready for a key, `another`
// says whether it gets one (a space) or its window is closed; returns WinMain's result.
int RunWinMainUnseen(const std::function<bool()>& another);

// Says that the program has handled its key in `window` (its picture taken): on Windows, where
// the system's message loop has no moment of its own at which the program waits, that is when
// it is ready for the next; on our headless display it is ready whenever it waits.
void KeyHandled(HWND window);

}  // namespace portable
