// The user-interface services of our own Win32-style layer: window classes, windows and their
// extra bytes, the message queue, timers, window device contexts, system metrics and wsprintfA.
// Where ours narrow or differ from Windows (top-level windows only, characters delivered as
// WM_CHAR by the display, the fixed frame of frame_metrics.h), the definitions in
// window_functions.cpp, message_functions.cpp and metric_functions.cpp say so.
#pragma once

#include "platform/portable/win32_types.h"

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass);
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
BOOL WINAPI ShowWindow(HWND window, int showCommand);
BOOL WINAPI UpdateWindow(HWND window);
BOOL WINAPI DestroyWindow(HWND window);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

BOOL WINAPI GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);

int WINAPI GetSystemMetrics(int index);
BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);

HMENU WINAPI CreateMenu();
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);

int wsprintfA(LPSTR buffer, LPCSTR format, ...);

// The program's entry point; our start-up calls it with the instance handle 0x400000.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);
