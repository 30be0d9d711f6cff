// The one door to the operating system's display services. On Windows these are the real
// services; everywhere else our own layer provides the same names, types and behaviour.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include "platform/portable/gdi/gdi.h"
#include "platform/portable/user/user.h"
#include "platform/portable/win32_types.h"
#endif
