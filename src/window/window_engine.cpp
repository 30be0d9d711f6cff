/*
 * Opens one top-level window and pumps its messages. The constructor does all the setting up in a
 * fixed order: the class name comes from the instance handle, registration needs the name and
 * creation needs the class. It drops their results, so a failure shows only as a null hwnd and
 * running still 0. The static window procedure finds its engine through a pointer kept in the
 * window, and clears running to end the loop in Run.
 */
#include "window/window_engine.h"

#include <cstdint>

#include "patterns/random_source.h"

WindowEngine::WindowEngine(int newShowCommand, HINSTANCE newInstance, HINSTANCE newPreviousInstance,
                           LPSTR newCommandLine)
    : MessageMap(99),
      instance(newInstance),
      previousInstance(newPreviousInstance),
      commandLine(newCommandLine),
      showCommand(newShowCommand) {
  hwnd = nullptr;
  windowProcedure = EngineWindowProc;
  title = "WindowEngine";
  menu = CreateMenu();
  clientWidth = 320;
  clientHeight = 240;
  MakeClassName();
  RegisterWindowClass();
  CreateMainWindow();
}

WindowEngine::~WindowEngine() {
  // DestroyWindow sends WM_DESTROY before it returns, so EngineWindowProc still calls Dispatch on
  // this object; the MessageMap base must not be gone yet.
  if (hwnd != nullptr) DestroyWindow(hwnd);
}

// Letters are 2 bits apart but take 4 bits each, so neighbouring letters share bits and only
// bits 0-9 of the instance handle count.
void WindowEngine::MakeClassName() {
  className[0] = 'W';
  className[1] = 'E';
  auto h = reinterpret_cast<std::uintptr_t>(instance);
  for (int k = 2; k <= 5; ++k) {
    // A handle of 0x400000 has bits 0-9 clear and gives WEaaaa; 0x1B4 would give 4, 13, 11 and 6,
    // so WEenlg.
    className[k] = static_cast<char>('a' + (h & 15));
    h >>= 2;
  }
  className[6] = 0;
}

// A window of this class already there (also one of another running copy) means no class.
int WindowEngine::RegisterWindowClass() {
  if (FindWindowA(className, nullptr) != nullptr) return 1;
  WNDCLASSA windowClass{};
  windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC | CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.cbClsExtra = 0;
  // Room for the pointer that CreateMainWindow stores at offset 0; without it EngineWindowProc
  // would read null and pass every message to DefWindowProcA.
  windowClass.cbWndExtra = sizeof(WindowEngine*);
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = className;
  return RegisterClassA(&windowClass) != 0 ? 1 : 0;
}

int WindowEngine::CreateMainWindow() {
  const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
  if (clientWidth > screenWidth || clientHeight > screenHeight) {
    hwnd = nullptr;
    return 1;
  }
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT frame{0, 0, clientWidth - 1, clientHeight - 1};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  const int top = screenHeight / 2 - NextRandom() % 120;
  const int left = screenWidth / 2 - NextRandom() % 160;
  hwnd = CreateWindowExA(0, className, title, style, left, top, frame.right - frame.left,
                         frame.bottom - frame.top, nullptr, menu, instance, nullptr);
  if (hwnd == nullptr) return 1;
  // Messages sent during CreateWindowExA, such as WM_CREATE, still find null here and get the
  // default handling. Storing the pointer before ShowWindow lets the later ones reach Dispatch.
  SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(this));
  ShowWindow(hwnd, showCommand);
  UpdateWindow(hwnd);
  running = 1;
  return 0;
}

LRESULT CALLBACK WindowEngine::EngineWindowProc(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
  auto* engine = reinterpret_cast<WindowEngine*>(GetWindowLongPtrA(window, 0));
  if (engine == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  if (message == WM_DESTROY) engine->running = 0;
  return engine->Dispatch(window, message, wparam, lparam);
}

// GetMessageA gives -1 for a window that is gone; that ends the loop as well.
int WindowEngine::Run() {
  if (running == 0) return 0;
  MSG msg{};
  while (GetMessageA(&msg, hwnd, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // The message just dispatched may have destroyed the window; leaving now avoids another
    // GetMessageA on its dead handle.
    if (running == 0) break;
  }
  running = 0;
  return static_cast<int>(msg.wParam);
}
