#include "screensaver/screensaver_show.h"

#include "app/show_controller.h"
#include "window/window_engine.h"

namespace {

// Beside the show's own timer, whose id is 0.
constexpr UINT_PTR NEXT_PICTURE_TIMER = 1;
constexpr UINT MS_PER_SECOND = 1000;

int nextEvery = 0;
void (*place)(WindowEngine& engine) = nullptr;

// A key is no next pattern in a screensaver: where keys come at all, they end it.
LRESULT CALLBACK IgnoreCharacter(HWND, UINT, WPARAM, LPARAM) { return 0; }

void OnWindowMade(WindowEngine& engine) {
  engine.AddHandler(WM_TIMER, OnScreensaverTimer);
  engine.AddHandler(WM_CHAR, IgnoreCharacter);
  if (nextEvery > 0) {
    SetTimer(engine.GetHwnd(), NEXT_PICTURE_TIMER, static_cast<UINT>(nextEvery) * MS_PER_SECOND,
             nullptr);
  }
  if (place != nullptr) place(engine);
}

}  // namespace

LRESULT CALLBACK OnScreensaverTimer(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (wparam == NEXT_PICTURE_TIMER) return OnChar(window, WM_CHAR, ' ', 0);
  return OnTimer(window, message, wparam, lparam);
}

void ShowAsScreensaver(int nextEverySeconds, void (*placeWindow)(WindowEngine& engine)) {
  nextEvery = nextEverySeconds;
  place = placeWindow;
  PicturePath = nullptr;
  ShowCaption = false;
  WindowMade = OnWindowMade;
}
