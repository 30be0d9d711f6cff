// The fixed frame our windows are drawn with, in pixels, after the classic Windows look: a
// sizing border (WS_THICKFRAME) of 4 on every side, a fixed border of 3 for other captioned
// windows, and a caption (WS_CAPTION) of 19 above the client area, its dividing line included;
// a menu bar is 19 high. WS_OVERLAPPEDWINDOW thus puts the client area 4 pixels right of and 23
// below the outer corner and makes the outer size 8 wider and 27 higher than the client area.
// The menus our layer makes are always empty and take no room, so a window's menu adds nothing.
#pragma once

#include "platform/portable/win32_types.h"

namespace portable {

constexpr int SIZING_BORDER = 4;
constexpr int FIXED_BORDER = 3;
constexpr int CAPTION_HEIGHT = 19;
constexpr int MENU_BAR_HEIGHT = 19;

struct FrameInsets {
  int left;
  int top;
  int right;
  int bottom;
};

FrameInsets FrameFor(DWORD style, bool menuBar);

}  // namespace portable
