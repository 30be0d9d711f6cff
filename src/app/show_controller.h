// The show: the global picture and pattern counter, the start-up, and the two handlers that cycle
// the colours on every timer tick and bring the next pattern on every character key.
#pragma once

#include "imaging/buffered_graph.h"
#include "imaging/palette.h"
#include "platform/win32.h"

// The picture on show: patterns and the caption are drawn into its back image, the window and the
// saved file are fed from it.
extern BufferedGraph TheImage;
// The number of the pattern on show, 0 ... 43.
extern int CurrentPattern;
// Where every new picture is saved; null saves none.
extern const char* PicturePath;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);

// One step of colour cycling: red one entry down, green one entry up, then the window repainted.
LRESULT CALLBACK OnTimer(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The next pattern, shown and saved.
LRESULT CALLBACK OnChar(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Gives the freshly drawn pattern its sine palette, presents it and draws the caption into the
// back image only.
void ShowNewPicture(Palette& palette);
// The start of the show: the picture made, the current pattern drawn into it and shown.
void ShowFirstPicture(Palette& palette);
