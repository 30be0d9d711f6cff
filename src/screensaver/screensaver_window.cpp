#include "screensaver/screensaver_window.h"

#include <cstdlib>
#include <vector>

#include "app/show_controller.h"
#include "screensaver/picture_fit.h"
#include "screensaver/screensaver_show.h"
#include "window/window_engine.h"

namespace {

// How far the mouse may drift (a table knocked) before it counts as the user coming back.
constexpr int MOUSE_SLACK = 4;

HWND previewParent = nullptr;
POINT mouseOrigin{};
// The picture's box on each monitor, in the window's client coordinates; the first is the one
// the show's own painting lands in.
std::vector<PictureBox> boxes;

// The block of the picture the show's timer copies.
int PictureCopyWidth() { return TheImage.GetWidth() - 1; }
int PictureCopyHeight() { return TheImage.GetHeight() - 1; }

PictureBox Fitted(const RECT& area, int originX, int originY) {
  PictureBox box = FitPicture(area.right - area.left, area.bottom - area.top, PictureCopyWidth(),
                              PictureCopyHeight());
  box.left += area.left - originX;
  box.top += area.top - originY;
  return box;
}

// The show paints the picture at (0, 0), one pixel a pixel, through the window's own device
// context (CS_OWNDC keeps its mapping between GetDC calls): mapped, its BitBlt lands in `box`.
void MapPictureInto(HWND window, const PictureBox& box) {
  HDC dc = GetDC(window);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, PictureCopyWidth(), PictureCopyHeight(), nullptr);
  SetViewportExtEx(dc, box.width, box.height, nullptr);
  SetViewportOrgEx(dc, box.left, box.top, nullptr);
  if (box.width < PictureCopyWidth()) {
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
  }
  ReleaseDC(window, dc);
}

// Drawing in the window's own pixels, whatever the mapping.
int UnmappedDC(HDC dc) {
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  return saved;
}

LRESULT CALLBACK EraseToBlack(HWND window, UINT, WPARAM wparam, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wparam);
  RECT client{};
  GetClientRect(window, &client);
  const int saved = UnmappedDC(dc);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RestoreDC(dc, saved);
  return 1;
}

// The step the show painted on the first monitor, copied to the others.
LRESULT CALLBACK StepOnEveryMonitor(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const LRESULT result = OnScreensaverTimer(window, message, wparam, lparam);
  HDC dc = GetDC(window);
  const int saved = UnmappedDC(dc);
  SetStretchBltMode(dc, COLORONCOLOR);
  for (std::size_t i = 1; i < boxes.size(); ++i) {
    const PictureBox& box = boxes[i];
    StretchBlt(dc, box.left, box.top, box.width, box.height, TheImage.GetMemoryDC(), 0, 0,
               PictureCopyWidth(), PictureCopyHeight(), SRCCOPY);
  }
  RestoreDC(dc, saved);
  ReleaseDC(window, dc);
  return result;
}

LRESULT CALLBACK End(HWND window, UINT, WPARAM, LPARAM) {
  DestroyWindow(window);
  return 0;
}

LRESULT CALLBACK EndIfMovedFar(HWND window, UINT, WPARAM, LPARAM) {
  POINT now{};
  if (GetCursorPos(&now) && (std::abs(now.x - mouseOrigin.x) > MOUSE_SLACK ||
                             std::abs(now.y - mouseOrigin.y) > MOUSE_SLACK)) {
    DestroyWindow(window);
  }
  return 0;
}

LRESULT CALLBACK EndIfLeft(HWND window, UINT, WPARAM wparam, LPARAM) {
  if (wparam == FALSE) DestroyWindow(window);
  return 0;
}

LRESULT CALLBACK HideCursor(HWND, UINT, WPARAM, LPARAM) {
  SetCursor(nullptr);
  return TRUE;
}

BOOL CALLBACK KeepMonitor(HMONITOR, HDC, LPRECT area, LPARAM) {
  boxes.push_back(
      Fitted(*area, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)));
  return TRUE;
}

}  // namespace

void CoverTheScreens(WindowEngine& engine) {
  HWND window = engine.GetHwnd();
  if (!GetCursorPos(&mouseOrigin)) mouseOrigin = POINT{};
  const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  boxes.clear();
  EnumDisplayMonitors(nullptr, nullptr, KeepMonitor, 0);
  if (boxes.empty()) boxes.push_back(Fitted(screen, screen.left, screen.top));

  engine.AddHandler(WM_ERASEBKGND, EraseToBlack);
  if (boxes.size() > 1) engine.AddHandler(WM_TIMER, StepOnEveryMonitor);
  for (const UINT ending :
       {WM_KEYDOWN, WM_SYSKEYDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
    engine.AddHandler(ending, End);
  }
  engine.AddHandler(WM_MOUSEMOVE, EndIfMovedFar);
  engine.AddHandler(WM_ACTIVATEAPP, EndIfLeft);
  engine.AddHandler(WM_SETCURSOR, HideCursor);

  SetMenu(window, nullptr);
  SetWindowLongPtrA(window, GWL_STYLE, WS_POPUP);
  SetWindowPos(window, HWND_TOPMOST, screen.left, screen.top, screen.right - screen.left,
               screen.bottom - screen.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  MapPictureInto(window, boxes.front());
}

void SetPreviewParent(HWND parent) { previewParent = parent; }

void FillThePreview(WindowEngine& engine) {
  HWND window = engine.GetHwnd();
  RECT area{};
  GetClientRect(previewParent, &area);
  engine.AddHandler(WM_ERASEBKGND, EraseToBlack);
  SetMenu(window, nullptr);
  SetWindowLongPtrA(window, GWL_STYLE, WS_CHILD);
  SetParent(window, previewParent);
  SetWindowPos(window, nullptr, 0, 0, area.right - area.left, area.bottom - area.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  MapPictureInto(window, Fitted(area, 0, 0));
}
