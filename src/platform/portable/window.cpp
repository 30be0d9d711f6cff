/*
 * Carries a window's messages along two paths and paints its background. Characters and close
 * requests are posted to the queue the window was given, while Send calls the window procedure
 * directly and returns its result.
 */
#include "window.h"

#include <algorithm>

namespace portable {

namespace {

// The key-message bits of one key press that is not a repeat: a repeat count of 1.
constexpr LPARAM kSingleKeyPress = 1;

}  // namespace

Window::Window(WindowClass& ofClass, MessageQueue& queue)
    : windowClass(ofClass),
      procedure(ofClass.procedure),
      extraBytes(static_cast<std::size_t>(ofClass.windowExtraBytes), 0),
      queue_(queue) {}

Window::~Window() {
  if (dc != nullptr) DeleteSurfaceDC(dc);
}

void Window::OnCharacter(unsigned code) { Post(WM_CHAR, code, kSingleKeyPress); }

void Window::OnCloseRequest() { Post(WM_CLOSE, 0, 0); }

LRESULT Window::Send(UINT message, WPARAM wparam, LPARAM lparam) {
  return procedure(handle, message, wparam, lparam);
}

void Window::EraseBackground() {
  const auto* brush = static_cast<const GdiObject*>(static_cast<void*>(windowClass.background));
  // The kind must be checked before the cast to Brush below.
  if (native == nullptr || brush == nullptr || brush->kind != GdiKind::Brush) return;
  const COLORREF color = static_cast<const Brush*>(brush)->color;
  // COLORREF keeps red in the low byte, the pixels keep it above green and blue: 0x030201 becomes
  // 0x010203.
  const std::uint32_t pixel = (std::uint32_t{GetRValue(color)} << 16) |
                              (std::uint32_t{GetGValue(color)} << 8) | GetBValue(color);
  // The width is widened first, so the multiplication is done in std::size_t.
  std::fill_n(native->Pixels(), static_cast<std::size_t>(native->Width()) * native->Height(),
              pixel);
  native->Changed();
}

void Window::Post(UINT message, WPARAM wparam, LPARAM lparam) {
  MSG posted{};
  posted.hwnd = handle;
  posted.message = message;
  posted.wParam = wparam;
  posted.lParam = lparam;
  // Stamped when posted, not when the message is taken out.
  posted.time = static_cast<DWORD>(Display().NowMs());
  queue_.Post(posted);
}

}  // namespace portable
