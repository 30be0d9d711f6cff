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

LRESULT Window::Send(UINT message, WPARAM wparam, LPARAM lparam) {
  return procedure(handle, message, wparam, lparam);
}

void Window::EraseBackground() {
  const auto* brush = static_cast<const GdiObject*>(static_cast<void*>(windowClass.background));
  if (native == nullptr || brush == nullptr || brush->kind != GdiKind::Brush) return;
  const COLORREF color = static_cast<const Brush*>(brush)->color;
  std::fill_n(native->Pixels(), static_cast<std::size_t>(native->Width()) * native->Height(),
              ToPixel(dib::ToRgbQuad(color)));
  native->Changed();
}

}  // namespace portable
