/*
 * Works out the frame around a client area: the style picks the border, while caption and menu bar
 * add to the top only.
 */
#include "platform/portable/user/frame_metrics.h"

namespace portable {

FrameInsets FrameFor(DWORD style, bool menuBar) {
  int border = 0;
  if ((style & WS_THICKFRAME) != 0) {
    border = SIZING_BORDER;
  } else if ((style & WS_CAPTION) != 0) {
    border = FIXED_BORDER;
  }
  int top = border;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME: either one gives a border, only both give a
  // caption.
  if ((style & WS_CAPTION) == WS_CAPTION) top += CAPTION_HEIGHT;
  if (menuBar) top += MENU_BAR_HEIGHT;
  return {border, top, border, border};
}

}  // namespace portable
