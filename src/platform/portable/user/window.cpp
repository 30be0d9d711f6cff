#include "platform/portable/user/window.h"

#include <algorithm>

#include "platform/dib_layout.h"
#include "platform/portable/user/user.h"

namespace portable {

namespace {

// The key-message bits of one key press that is not a repeat: a repeat count of 1.
constexpr LPARAM SINGLE_KEY_PRESS = 1;

}  // namespace

Window::Window(WindowClass& ofClass)
    : windowClass(ofClass),
      procedure(ofClass.procedure),
      extraBytes(static_cast<std::size_t>(ofClass.windowExtraBytes), 0) {}

Window::~Window() {
  if (dc != nullptr) DeleteSurfaceDC(dc);
}

void Window::OnCharacter(unsigned code) { PostMessageA(handle, WM_CHAR, code, SINGLE_KEY_PRESS); }

void Window::OnCloseRequest() { PostMessageA(handle, WM_CLOSE, 0, 0); }

// The client area is repainted, background first, when it comes back from being minimized, when
// it grew, and when it changed size in a direction the class redraws in (CS_HREDRAW,
// CS_VREDRAW). Windows repaints only the parts that need it; we have no update regions and
// repaint it whole.
void Window::OnStateChanged(WindowState state, int width, int height) {
  const bool wasMinimized = minimized;
  minimized = state == WindowState::Minimized;
  if (minimized) {
    Send(WM_SIZE, SIZE_MINIMIZED, 0);
    return;
  }
  RECT& client = placement.client;
  const int widthChange = width - (client.right - client.left);
  const int heightChange = height - (client.bottom - client.top);
  client.right += widthChange;
  client.bottom += heightChange;
  placement.outer.right += widthChange;
  placement.outer.bottom += heightChange;
  const UINT style = windowClass.style;
  if (wasMinimized || widthChange > 0 || heightChange > 0 ||
      (widthChange != 0 && (style & CS_HREDRAW) != 0) ||
      (heightChange != 0 && (style & CS_VREDRAW) != 0)) {
    Repaint();
  }
  Send(WM_SIZE, state == WindowState::Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
       MakeLParam(width, height));
}

void Window::OnUncovered() { Repaint(); }

LRESULT Window::Send(UINT message, WPARAM wparam, LPARAM lparam) {
  return procedure(handle, message, wparam, lparam);
}

void Window::EraseBackground() {
  const auto* brush = static_cast<const GdiObject*>(static_cast<void*>(windowClass.background));
  if (native == nullptr || brush == nullptr || brush->kind != GdiKind::Brush) return;
  const COLORREF color = static_cast<const Brush*>(brush)->color;
  std::fill_n(native->Pixels(), static_cast<std::size_t>(native->Width()) * native->Height(),
              ToPixel(dib::ToRgbQuad(color)));
  native->Changed({0, 0, native->Width(), native->Height()});
}

LPARAM MakeLParam(LONG low, LONG high) {
  return static_cast<LPARAM>((static_cast<DWORD>(high & 0xFFFF) << 16) |
                             static_cast<DWORD>(low & 0xFFFF));
}

}  // namespace portable
