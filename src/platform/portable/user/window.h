// What a window handle stands for: the window's class, procedure, frame, extra bytes and paint
// state, and the display's window that shows its client area.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/portable/display/display_backend.h"
#include "platform/portable/user/window_classes.h"
#include "platform/portable/win32_types.h"

namespace portable {

class Window final : public WindowEvents {
 public:
  explicit Window(WindowClass& windowClass);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Input from the display becomes posted messages, as on Windows.
  void OnCharacter(unsigned code) override;
  void OnCloseRequest() override;
  // A new size or state becomes WM_SIZE and, where Windows would repaint, a repaint.
  void OnStateChanged(WindowState state, int width, int height) override;
  // Uncovered, the client area is repainted as when it comes back from being minimized.
  void OnUncovered() override;

  // Calls the window procedure.
  LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam);
  // Fills the client area with the class's background brush.
  void EraseBackground();
  // The whole client area is to be erased and painted again.
  void Repaint() { needsPaint = needsErase = true; }

  WindowClass& windowClass;
  HWND handle = nullptr;
  WNDPROC procedure;
  std::string title;
  DWORD style = 0;
  WindowPlacement placement{};
  std::vector<BYTE> extraBytes;
  std::unique_ptr<NativeWindow> native;
  HDC dc = nullptr;  // every window has its own device context, as with CS_OWNDC
  bool visible = false;
  bool minimized = false;
  bool needsPaint = false;
  bool needsErase = false;
  bool destroying = false;
};

// The lParam of WM_SIZE and WM_MOVE: two 16-bit values.
LPARAM MakeLParam(LONG low, LONG high);

}  // namespace portable
