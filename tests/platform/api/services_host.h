// What the API tests need of the side they run on beyond the Win32 calls themselves: the same
// test source runs on our own layer (with its headless display) and on the system's own
// services.
#pragma once

#include "platform/win32.h"

#ifndef _WIN32
#include "platform/portable/drivers/headless/headless_display.h"
#endif

namespace host {

#ifdef _WIN32
inline constexpr bool ON_SYSTEM_SERVICES = true;
#else
inline constexpr bool ON_SYSTEM_SERVICES = false;
#endif

// Before each test: on our layer a fresh headless display; the system's services need nothing.
void UseFreshDisplay();
// Lets the clock the timers run on move on: the headless clock, or the real one by sleeping.
void LetTimePass(DWORD milliseconds);
// Milliseconds on the clock the timers run on.
DWORD Now();
// What a window's client area shows at (x, y).
COLORREF ClientPixel(HWND window, int x, int y);

#ifndef _WIN32
// The headless display UseFreshDisplay installed, for the tests of our layer alone.
portable::HeadlessDisplay& Headless();
#endif

}  // namespace host
