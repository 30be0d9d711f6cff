// The show: the global picture and pattern counter, the start-up, and the two handlers that cycle
// the colours on every timer tick and bring the next pattern on every character key.
#pragma once

#include "imaging/buffered_graph.h"
#include "imaging/palette.h"
#include "platform/win32.h"

class WindowEngine;

// The picture every front end shows and saves.
constexpr int PICTURE_BIT_COUNT = 8;
constexpr int PICTURE_WIDTH = 320;
constexpr int PICTURE_HEIGHT = 240;

// The picture on show: patterns and the caption are drawn into its back image, the window and the
// saved file are fed from it.
extern BufferedGraph TheImage;
// The number of the pattern on show, 0 ... PATTERN_COUNT - 1.
extern int CurrentPattern;
// Where every new picture is saved; null saves none.
extern const char* PicturePath;
// The picture's size in pixels: PICTURE_WIDTH x PICTURE_HEIGHT unless a front end sets another
// before WinMain.
extern int PictureWidth;
extern int PictureHeight;
// What becomes of every new picture once it is shown: SavePicture unless a front end that writes
// its pictures elsewhere puts its own here before WinMain.
extern void (*TakePicture)(HWND window, BufferedGraph& picture);
// Whether each new picture carries its caption in the back image: true unless a front end that
// shows the pictures to no one who would press a key for the next (a screensaver) clears it
// before WinMain.
extern bool ShowCaption;
// Called once the window is made, with its timer and handlers in place, before its first message
// is handled: a front end that shows the window its own way (a screensaver) places it and adds
// its handlers here before WinMain. Null does nothing.
extern void (*WindowMade)(WindowEngine& engine);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);

// One step of colour cycling: red one entry down, green one entry up, then the window repainted.
LRESULT CALLBACK OnTimer(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The next pattern, shown and saved.
LRESULT CALLBACK OnChar(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Saves the picture to PicturePath (nothing without one); a failure is said once, the show goes on.
void SavePicture(HWND window, BufferedGraph& picture);

// Gives the freshly drawn pattern its sine palette, presents it and draws the caption (when
// ShowCaption) into the back image only.
void ShowNewPicture(Palette& palette);
// The start of the show: the picture made, the current pattern drawn into it and shown.
void ShowFirstPicture(Palette& palette);
