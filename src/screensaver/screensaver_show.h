// The show as a screensaver runs it, on either system: the program's own WinMain, its pictures
// without the caption (no one is there to press a key for the next), no file saved, the next
// pattern on a clock of its own instead of from keys, and the window placed by the system's
// screensaver front end.
#pragma once

#include "platform/win32.h"

class WindowEngine;

// Sets up what the show offers front ends, before WinMain: `nextEverySeconds` 0 keeps the first
// pattern; `placeWindow` (null: the window stays as the display gives it) shows the window where
// the system's screensaver belongs and adds the handlers that end it.
void ShowAsScreensaver(int nextEverySeconds, void (*placeWindow)(WindowEngine& engine));

// The screensaver's WM_TIMER: the show's step on its own timer, the next pattern on the
// screensaver's. A front end that paints more on each step calls it first.
LRESULT CALLBACK OnScreensaverTimer(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
