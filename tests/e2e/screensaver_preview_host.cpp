// A window for tintflux.scr's preview to draw into, as the Windows settings dialog gives one:
// prints its handle; after two seconds, the preview window it then holds ("child WIDTH HEIGHT"
// or "no child"); after the given seconds destroys itself and ends.
//   screensaver_preview_host.exe SECONDS
#include <cstdio>
#include <cstdlib>

#include "platform/win32.h"

namespace {

constexpr UINT_PTR END_TIMER = 0;
constexpr UINT_PTR LOOK_TIMER = 1;

void ReportChild(HWND window) {
  HWND child = GetWindow(window, GW_CHILD);
  RECT client{};
  if (child != nullptr && IsWindowVisible(child) && GetClientRect(child, &client)) {
    std::printf("child %ld %ld\n", client.right - client.left, client.bottom - client.top);
  } else {
    std::printf("no child\n");
  }
  std::fflush(stdout);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && wparam == LOOK_TIMER) {
    KillTimer(window, LOOK_TIMER);
    ReportChild(window);
  } else if (message == WM_TIMER) {
    DestroyWindow(window);
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = HostProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = "PreviewHost";
  RegisterClassA(&windowClass);
  RECT outer{0, 0, 400, 300};
  AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
  HWND window = CreateWindowExA(
      0, "PreviewHost", "preview host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
      outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  std::printf("%lu\n", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
  std::fflush(stdout);
  SetTimer(window, END_TIMER, static_cast<UINT>(std::atoi(commandLine) * 1000), nullptr);
  SetTimer(window, LOOK_TIMER, 2000, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
