#include "render/press_loop.h"

#include "app/show_controller.h"
#include "platform/win32.h"

#ifdef _WIN32
#include <atomic>
#include <cstdint>
#include <thread>
#else
#include <memory>

#include "platform/portable/drivers/headless/headless_display.h"
#include "platform/portable/startup/run_win_main.h"
#endif

namespace {

struct Presses {
  const PictureTaker& take;
  int left;
  int& taken;
  bool stopped = false;

  bool Wanted() const { return left > 0 && !stopped; }
};

Presses* running = nullptr;

void Take(BufferedGraph& picture) {
  --running->left;
  ++running->taken;
  if (!running->take(picture)) running->stopped = true;
}

#ifdef _WIN32

// The window is the system's, hidden: each picture taken posts the next key or the close.
void PostNext(HWND window) { PostMessageA(window, running->Wanted() ? WM_CHAR : WM_CLOSE, ' ', 0); }

void TakeForTheRun(HWND window, BufferedGraph& picture) {
  Take(picture);
  PostNext(window);
}

// The program names its window class after bits of its instance handle, and takes a window of that
// class for its own second copy: under another handle than the viewer's (a module's is a multiple
// of 64 KB), a running viewer does not stop it.
HINSTANCE RenderersInstance() {
  return reinterpret_cast<HINSTANCE>(reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)) +
                                     4);
}

// The system keeps windows of its own on the thread too (the input method's).
BOOL CALLBACK KeepProgramsWindow(HWND window, LPARAM found) {
  if (reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)) !=
      RenderersInstance()) {
    return TRUE;
  }
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

int RunProgram() {
  // The first key goes to the window of this thread once it is there, never to another program's
  // of the same class.
  const DWORD programThread = GetCurrentThreadId();
  std::atomic<bool> ended{false};
  std::thread firstKey([&] {
    HWND window = nullptr;
    while (!ended && window == nullptr) {
      EnumThreadWindows(programThread, KeepProgramsWindow, reinterpret_cast<LPARAM>(&window));
      if (window == nullptr) Sleep(1);
    }
    if (window != nullptr) PostNext(window);
  });
  char commandLine[] = "";
  const int result = WinMain(RenderersInstance(), nullptr, commandLine, SW_HIDE);
  ended = true;
  firstKey.join();
  return result;
}

#else

void TakeForTheRun(HWND, BufferedGraph& picture) { Take(picture); }

// On the headless display the program waits only when it has handled everything: each wait is
// the moment for the next key, or for the close. No timer ever ticks, as the clock stands still.
int RunProgram() {
  auto display = std::make_unique<portable::HeadlessDisplay>();
  display->SetIdleHandler([] {
    portable::HeadlessWindow* window = portable::HeadlessWindow::Of(FindWindowA(nullptr, nullptr));
    if (window == nullptr) return;
    if (running->Wanted()) {
      window->TypeCharacter(' ');
    } else {
      window->RequestClose();
    }
  });
  char commandLine[] = "";
  return portable::RunWinMain(std::move(display), commandLine);
}

#endif

}  // namespace

int RunPresses(int width, int height, int presses, const PictureTaker& take, int& taken) {
  Presses run{take, presses, taken};
  taken = 0;
  running = &run;
  const auto programsOwn = TakePicture;
  PictureWidth = width;
  PictureHeight = height;
  TakePicture = TakeForTheRun;
  const int result = RunProgram();
  TakePicture = programsOwn;
  running = nullptr;
  return result;
}
