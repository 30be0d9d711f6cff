#include "platform/portable/user/frame_metrics.h"

namespace portable {

FrameInsets FrameFor(DWORD style, bool menuBar) {
  int border = 0;
  if ((style & WS_THICKFRAME) != 0) {
    border = kSizingBorder;
  } else if ((style & WS_CAPTION) != 0) {
    border = kFixedBorder;
  }
  int top = border;
  if ((style & WS_CAPTION) == WS_CAPTION) top += kCaptionHeight;
  if (menuBar) top += kMenuBarHeight;
  return {border, top, border, border};
}

}  // namespace portable
