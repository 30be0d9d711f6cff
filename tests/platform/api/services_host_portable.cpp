// The API tests on our own layer: windows on the headless display, time on its clock.
#include "platform/api/services_host.h"
#include "platform/portable/display/display_backend.h"

namespace host {

portable::HeadlessDisplay& Headless() {
  return static_cast<portable::HeadlessDisplay&>(portable::Display());
}

void UseFreshDisplay() { portable::UseHeadlessDisplay(); }

void LetTimePass(DWORD milliseconds) { Headless().AdvanceClock(milliseconds); }

DWORD Now() { return static_cast<DWORD>(Headless().NowMs()); }

COLORREF ClientPixel(HWND window, int x, int y) {
  const std::uint32_t pixel = portable::HeadlessWindow::Of(window)->PixelAt(x, y);
  return RGB(pixel >> 16, pixel >> 8, pixel);
}

}  // namespace host
