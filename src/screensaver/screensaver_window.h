// The screensaver's window: the show's picture fitted into it, centred on black, and what ends
// it. Full screen, any key, a click or a mouse move of more than a few pixels ends it; as a
// preview inside another window, the end of that window ends it.
#pragma once

#include "platform/win32.h"

// Makes the window, full screen on the primary monitor or filling `previewParent`; null if it
// could not be made.
HWND CreateScreensaverWindow(HINSTANCE instance, HWND previewParent);
