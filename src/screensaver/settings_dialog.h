// The screensaver's settings dialog on Windows: "Next pattern every [ 20 ] seconds (0 keeps one
// pattern)", OK and Cancel. It opens with the stored number selected; OK (or Enter) stores a
// number of 0 ... 3600 and closes, and refuses any other with a word beside the field.
#pragma once

#include "platform/win32.h"

// Shows the dialog, owned by `owner` (null: none) until it is closed; 0, or 1 if it could not be
// shown.
int ShowSettingsDialog(HINSTANCE module, HWND owner);
