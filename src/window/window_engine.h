// The program's one top-level window: its class, placement, message routing and message loop.
#pragma once

#include "platform/win32.h"
#include "window/message_map.h"

class WindowEngine : public MessageMap {
 public:
  // Registers the class and creates, places and shows the window; if that fails, Run returns at
  // once.
  WindowEngine(int showCommand, HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine);
  ~WindowEngine() override;
  WindowEngine(const WindowEngine&) = delete;
  WindowEngine& operator=(const WindowEngine&) = delete;

  HWND GetHwnd() const { return hwnd; }
  int AddHandler(UINT message, WNDPROC handler) { return Add(message, handler); }
  // Runs the message loop until the window is destroyed; 0 at once if it was never created.
  int Run();

 private:
  void MakeClassName();
  int RegisterWindowClass();
  int CreateMainWindow();
  static LRESULT CALLBACK EngineWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HINSTANCE instance;
  HINSTANCE previousInstance;
  LPSTR commandLine;
  int showCommand;
  WNDPROC windowProcedure = nullptr;
  HWND hwnd = nullptr;
  char className[7] = {};
  const char* title = nullptr;
  int clientWidth = 0;
  int clientHeight = 0;
  int running = 0;
  HMENU menu = nullptr;
};
