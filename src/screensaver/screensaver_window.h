// Where tintflux.scr's window goes, once the show has made it, and what ends it. Full screen it
// covers every monitor, black, with the picture on each; any key, a click, a mouse move of more
// than a few pixels from where the mouse was at the start, or another program made active ends
// it. As a preview it fills the window the settings dialog gives, and ends with it.
#pragma once

#include "platform/win32.h"

class WindowEngine;

// The window over the whole virtual screen, the picture at the largest whole scale centred on
// each monitor, all showing the same step.
void CoverTheScreens(WindowEngine& engine);

// The window given for the preview, set before WinMain.
void SetPreviewParent(HWND parent);
// The window made a child of the preview's window, filling it, the picture fitted inside.
void FillThePreview(WindowEngine& engine);
