// Window classes and windows: registration, lookup, creation with its messages, showing,
// painting, destruction, default message handling, extra bytes and device contexts.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/portable/user/desktop.h"
#include "platform/portable/user/frame_metrics.h"
#include "platform/portable/user/user.h"

using portable::Desktop;
using portable::Display;
using portable::MakeLParam;
using portable::TheDesktop;
using portable::Window;

namespace {

Window* Find(HWND handle) { return TheDesktop().windows.Find(handle); }

bool IsLive(const Window& window) { return !window.destroying; }

// Windows of a class name here, those being destroyed included: while there is one, this process
// holds the class's claim across running copies.
int WindowsNamed(const char* className) {
  int count = 0;
  for (const auto& window : TheDesktop().windows.All()) {
    if (portable::SameClassName(window->windowClass.name, className)) ++count;
  }
  return count;
}

bool ClaimClassFor(const portable::WindowClass& windowClass) {
  return WindowsNamed(windowClass.name.c_str()) > 0 ||
         Display().ClaimClass(portable::ClassKey(windowClass.name));
}

// Drops a window that is gone, with its messages, timers and, if it was the last of its class,
// the class's claim.
void Remove(HWND handle) {
  Desktop& desktop = TheDesktop();
  const std::string className = desktop.windows.Find(handle)->windowClass.name;
  desktop.queue.Forget(handle);
  desktop.windows.Remove(handle);
  if (WindowsNamed(className.c_str()) == 0) Display().ReleaseClass(portable::ClassKey(className));
}

// Removes a window whose creation failed, after telling its procedure as Windows does.
HWND AbandonCreation(Window& window) {
  window.destroying = true;
  window.Send(WM_NCDESTROY, 0, 0);
  Remove(window.handle);
  return nullptr;
}

bool ExtraBytesSpan(const Window& window, int index) {
  return index >= 0 &&
         static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= window.extraBytes.size();
}

}  // namespace

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
  return windowClass == nullptr ? 0 : TheDesktop().classes.Register(*windowClass);
}

// Besides this process's windows, a class that another running copy has a window of counts as
// found; there is no title to compare for such a window, so the title is not checked for it.
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
  for (const auto& window : TheDesktop().windows.All()) {
    if (IsLive(*window) &&
        (className == nullptr || portable::SameClassName(window->windowClass.name, className)) &&
        (windowName == nullptr || window->title == windowName)) {
      return window->handle;
    }
  }
  if (className != nullptr && WindowsNamed(className) == 0 &&
      Display().IsClassClaimedElsewhere(portable::ClassKey(className))) {
    return portable::WindowOfAnotherCopy();
  }
  return nullptr;
}

// Makes top-level windows only. Before it returns, the procedure sees WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE; the client area is what WM_NCCALCSIZE leaves
// of the outer rectangle (x, y, width, height).
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  Desktop& desktop = TheDesktop();
  portable::WindowClass* windowClass =
      className == nullptr ? nullptr : desktop.classes.Find(className, instance);
  if (windowClass == nullptr || parent != nullptr || !ClaimClassFor(*windowClass)) return nullptr;

  const HWND handle = desktop.windows.Add(std::make_unique<Window>(*windowClass));
  Window& window = *desktop.windows.Find(handle);
  window.title = windowName == nullptr ? "" : windowName;
  window.style = style;
  window.placement.outer = {x, y, x + width, y + height};

  CREATESTRUCTA create{};
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.cy = height;
  create.cx = width;
  create.y = y;
  create.x = x;
  create.style = static_cast<LONG>(style);
  create.lpszName = windowName;
  create.lpszClass = className;
  create.dwExStyle = exStyle;
  const auto createArgument = reinterpret_cast<LPARAM>(&create);
  // A procedure may destroy the window while it is being made; then there is no window.
  const auto gone = [&] { return Find(handle) == nullptr; };

  const LRESULT accepted = window.Send(WM_NCCREATE, 0, createArgument);
  if (gone()) return nullptr;
  if (!accepted) return AbandonCreation(window);

  RECT client = window.placement.outer;
  window.Send(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  if (gone()) return nullptr;
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  window.placement.client = client;
  window.native = Display().OpenWindow(window.title, window.placement, window);
  if (window.native == nullptr) return AbandonCreation(window);
  window.dc = portable::CreateSurfaceDC(window.native.get());

  const LRESULT created = window.Send(WM_CREATE, 0, createArgument);
  if (gone()) return nullptr;
  if (created == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  window.Send(WM_SIZE, SIZE_RESTORED,
              MakeLParam(client.right - client.left, client.bottom - client.top));
  if (!gone()) window.Send(WM_MOVE, 0, MakeLParam(client.left, client.top));
  if (gone()) return nullptr;
  if ((style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
  return handle;
}

// Every show command other than SW_HIDE shows the window as it is.
BOOL WINAPI ShowWindow(HWND handle, int showCommand) {
  Window* window = Find(handle);
  if (window == nullptr || window->destroying) return FALSE;
  const bool wasVisible = window->visible;
  const bool show = showCommand != SW_HIDE;
  if (show == wasVisible) return wasVisible;
  window->Send(WM_SHOWWINDOW, show, 0);
  window = Find(handle);
  if (window == nullptr) return wasVisible;
  window->visible = show;
  window->native->SetVisible(show);
  if (show) window->Repaint();
  return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND handle) {
  Window* window = Find(handle);
  if (window == nullptr) return FALSE;
  if (window->visible && window->needsPaint) window->Send(WM_PAINT, 0, 0);
  return TRUE;
}

BOOL WINAPI DestroyWindow(HWND handle) {
  Window* window = Find(handle);
  if (window == nullptr || window->destroying) return FALSE;
  window->destroying = true;
  if (window->visible) window->native->SetVisible(false);
  window->Send(WM_DESTROY, 0, 0);
  window->Send(WM_NCDESTROY, 0, 0);
  Remove(handle);
  return TRUE;
}

// WM_CLOSE destroys the window; WM_PAINT erases the background if it is due and validates the
// window; WM_ERASEBKGND fills the client area with the class's brush; WM_NCCALCSIZE leaves the
// client area inside the frame of frame_metrics.h.
LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM, LPARAM lparam) {
  Window* window = Find(handle);
  if (window == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_NCCALCSIZE: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (rect == nullptr) return 0;
      const portable::FrameInsets frame = portable::FrameFor(window->style, false);
      rect->left += frame.left;
      rect->top += frame.top;
      rect->right -= frame.right;
      rect->bottom -= frame.bottom;
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(handle);
      return 0;
    case WM_PAINT:
      window->needsPaint = false;
      if (window->needsErase) {
        window->needsErase = false;
        window->Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(window->dc), 0);
      }
      return 0;
    case WM_ERASEBKGND:
      window->EraseBackground();
      return 1;
    default:
      return 0;
  }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
  Window* window = Find(handle);
  if (window == nullptr || !ExtraBytesSpan(*window, index)) return 0;
  LONG_PTR previous = 0;
  std::memcpy(&previous, window->extraBytes.data() + index, sizeof previous);
  std::memcpy(window->extraBytes.data() + index, &value, sizeof value);
  return previous;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND handle, int index) {
  const Window* window = Find(handle);
  if (window == nullptr || !ExtraBytesSpan(*window, index)) return 0;
  LONG_PTR value = 0;
  std::memcpy(&value, window->extraBytes.data() + index, sizeof value);
  return value;
}

HDC WINAPI GetDC(HWND handle) {
  const Window* window = Find(handle);
  return window == nullptr ? nullptr : window->dc;
}

int WINAPI ReleaseDC(HWND handle, HDC dc) {
  const Window* window = Find(handle);
  return window != nullptr && window->dc == dc ? 1 : 0;
}
