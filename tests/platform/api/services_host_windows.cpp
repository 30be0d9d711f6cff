// The API tests on the system's own services.
#include "platform/api/services_host.h"

namespace host {

void UseFreshDisplay() {}

void LetTimePass(DWORD milliseconds) { Sleep(milliseconds); }

DWORD Now() { return GetTickCount(); }

COLORREF ClientPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return pixel;
}

}  // namespace host
