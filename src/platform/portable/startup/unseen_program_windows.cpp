#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/portable/startup/unseen_program.h"

namespace portable {

namespace {

const std::function<bool()>* wanted = nullptr;

// The window is the system's, hidden: each key handled posts the next key or the close.
void PostNext(HWND window) { PostMessageA(window, (*wanted)() ? WM_CHAR : WM_CLOSE, ' ', 0); }

// A module's handle is a multiple of 64 KB: this one is no other copy's.
HINSTANCE UnseenInstance() {
  return reinterpret_cast<HINSTANCE>(reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)) +
                                     4);
}

// The system keeps windows of its own on the thread too (the input method's).
BOOL CALLBACK KeepProgramsWindow(HWND window, LPARAM found) {
  if (reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)) != UnseenInstance()) {
    return TRUE;
  }
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

}  // namespace

int RunWinMainUnseen(const std::function<bool()>& another) {
  wanted = &another;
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
  const int result = WinMain(UnseenInstance(), nullptr, commandLine, SW_HIDE);
  ended = true;
  firstKey.join();
  wanted = nullptr;
  return result;
}

void KeyHandled(HWND window) { PostNext(window); }

}  // namespace portable
