// System metrics, window frames, and the menus, icons and cursors a window class names.
#include <algorithm>
#include <cstdint>

#include "platform/portable/display/display_backend.h"
#include "platform/portable/user/frame_metrics.h"
#include "platform/portable/user/user.h"

namespace {

// Menus, icons and cursors are only named, never drawn, so their handles are plain numbers.
template <typename Handle>
Handle NumberedHandle(std::uintptr_t number) {
  return reinterpret_cast<Handle>(number);
}

}  // namespace

// SM_CXFULLSCREEN and SM_CYFULLSCREEN are the client size of a full-screen window as Windows
// documents it: the display's usable area less a caption's height. Other metrics are 0.
int WINAPI GetSystemMetrics(int index) {
  const portable::ScreenSize area = portable::Display().UsableArea();
  switch (index) {
    case SM_CXFULLSCREEN:
      return area.width;
    case SM_CYFULLSCREEN:
      return std::max(0, area.height - portable::CAPTION_HEIGHT);
    default:
      return 0;
  }
}

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD) {
  if (rect == nullptr) return FALSE;
  const portable::FrameInsets frame = portable::FrameFor(style, menu != FALSE);
  rect->left -= frame.left;
  rect->top -= frame.top;
  rect->right += frame.right;
  rect->bottom += frame.bottom;
  return TRUE;
}

HMENU WINAPI CreateMenu() {
  static std::uintptr_t nextMenu = 0x20000;
  return NumberedHandle<HMENU>(nextMenu++);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  return instance == nullptr && name == IDI_APPLICATION ? NumberedHandle<HICON>(0x30001) : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  return instance == nullptr && name == IDC_ARROW ? NumberedHandle<HCURSOR>(0x30002) : nullptr;
}
