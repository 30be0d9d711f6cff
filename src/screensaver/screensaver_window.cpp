/*
 * Hosts the show in a window of its own class and turns window messages into its timing, scaling
 * and end. CreateScreensaverWindow records in saver whether this is a preview, and SaverProc reads
 * that to decide whether input may close the window. Creation and resizing run FitPicture, whose
 * mapping stays in the window's device context for the show's later drawing. Destroying the window
 * stops both timers and posts the quit message that ends the caller's message loop.
 */
#include "screensaver/screensaver_window.h"

#include <algorithm>
#include <cstdlib>

#include "app/show_controller.h"

namespace {

const char* const CLASS_NAME = "TintfluxScreensaver";
constexpr UINT_PTR CYCLING_TIMER = 0;
constexpr UINT CYCLING_PERIOD_MS = 10;
constexpr UINT_PTR NEXT_PICTURE_TIMER = 1;
constexpr UINT NEXT_PICTURE_PERIOD_MS = 20000;
// How far the mouse may drift (a table knocked) before it counts as the user coming back.
constexpr int MOUSE_SLACK = 4;

struct SaverState {
  bool preview = false;
  bool mouseSeen = false;
  POINT firstMouse{};
};

SaverState saver;

// The show paints the picture at (0, 0), one pixel a pixel, through the window's own device
// context (CS_OWNDC keeps its mapping between GetDC calls): mapped, its BitBlt lands at the
// largest whole scale that fits, centred. A window smaller than the picture shows it shrunk.
void FitPicture(HWND window) {
  // TheImage must hold a picture more than one pixel wide and high before the window is created,
  // because its size is a divisor below.
  RECT client{};
  GetClientRect(window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  const int pictureWidth = TheImage.GetWidth() - 1;  // the block the show's timer copies
  const int pictureHeight = TheImage.GetHeight() - 1;
  HDC dc = GetDC(window);
  // Set before the extents, which the fixed-scale mapping modes ignore.
  SetMapMode(dc, MM_ANISOTROPIC);
  // Integer division: a 640 x 480 block in a 1920 x 1080 window gives min(3, 2) = 2, with the
  // origin at (320, 60).
  const int scale = std::min(width / pictureWidth, height / pictureHeight);
  if (scale >= 1) {
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, scale, scale, nullptr);
    SetViewportOrgEx(dc, (width - pictureWidth * scale) / 2, (height - pictureHeight * scale) / 2,
                     nullptr);
  } else {
    // Compares the aspect ratios without dividing. For a 640 x 480 block in a 152 x 112 window,
    // 72960 > 71680, so the height decides and the width shown is 112 * 640 / 480 = 149.
    const bool widthBound = width * pictureHeight <= height * pictureWidth;
    const int shownWidth = widthBound ? width : height * pictureWidth / pictureHeight;
    const int shownHeight = widthBound ? width * pictureHeight / pictureWidth : height;
    SetWindowExtEx(dc, pictureWidth, pictureHeight, nullptr);
    SetViewportExtEx(dc, std::max(1, shownWidth), std::max(1, shownHeight), nullptr);
    SetViewportOrgEx(dc, (width - shownWidth) / 2, (height - shownHeight) / 2, nullptr);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
  }
  ReleaseDC(window, dc);
}

// Black around the picture, in the window's own pixels whatever the mapping.
void EraseAround(HWND window, HDC dc) {
  RECT client{};
  GetClientRect(window, &client);
  // The window keeps one device context, so the fitted mapping must be back before the show draws
  // again.
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RestoreDC(dc, saved);
}

// Measures from the first position seen, not the last, so slow drift adds up: from x = 100, 104 is
// still ignored and 105 counts.
bool MovedFar(LPARAM lparam) {
  const POINT now{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  if (!saver.mouseSeen) {
    saver.mouseSeen = true;
    saver.firstMouse = now;
    return false;
  }
  return std::abs(now.x - saver.firstMouse.x) > MOUSE_SLACK ||
         std::abs(now.y - saver.firstMouse.y) > MOUSE_SLACK;
}

LRESULT CALLBACK SaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      FitPicture(window);
      SetTimer(window, CYCLING_TIMER, CYCLING_PERIOD_MS, nullptr);
      SetTimer(window, NEXT_PICTURE_TIMER, NEXT_PICTURE_PERIOD_MS, nullptr);
      return 0;
    case WM_SIZE:
      FitPicture(window);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      EraseAround(window, reinterpret_cast<HDC>(wparam));
      return 1;
    case WM_TIMER:
      // Passes the show a space character, as if typed, to bring on the next picture.
      if (wparam == NEXT_PICTURE_TIMER) return OnChar(window, WM_CHAR, ' ', 0);
      return OnTimer(window, message, wparam, lparam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (!saver.preview) DestroyWindow(window);
      return 0;
    case WM_MOUSEMOVE:
      if (!saver.preview && MovedFar(lparam)) DestroyWindow(window);
      return 0;
    case WM_ACTIVATEAPP:
      if (!saver.preview && wparam == FALSE) DestroyWindow(window);
      return 0;
    case WM_SETCURSOR:
      if (!saver.preview) {
        SetCursor(nullptr);
        // TRUE stops further handling, which would bring the class's arrow back.
        return TRUE;
      }
      break;
    case WM_DESTROY:
      KillTimer(window, CYCLING_TIMER);
      KillTimer(window, NEXT_PICTURE_TIMER);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

HWND CreateScreensaverWindow(HINSTANCE instance, HWND previewParent) {
  WNDCLASSA windowClass{};
  windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = SaverProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = CLASS_NAME;
  if (RegisterClassA(&windowClass) == 0) return nullptr;
  // Set before the window is made, since SaverProc already gets messages during CreateWindowExA.
  saver.preview = previewParent != nullptr;
  if (saver.preview) {
    RECT parent{};
    GetClientRect(previewParent, &parent);
    return CreateWindowExA(0, CLASS_NAME, "tintflux", WS_CHILD | WS_VISIBLE, 0, 0,
                           parent.right - parent.left, parent.bottom - parent.top, previewParent,
                           nullptr, instance, nullptr);
  }
  return CreateWindowExA(WS_EX_TOPMOST, CLASS_NAME, "tintflux", WS_POPUP | WS_VISIBLE, 0, 0,
                         GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                         nullptr, instance, nullptr);
}
