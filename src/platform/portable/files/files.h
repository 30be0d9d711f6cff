// The file services of our own Win32-style layer.
#pragma once

#include "platform/portable/win32_types.h"

#define MOVEFILE_REPLACE_EXISTING 0x00000001

// Renames a file; with MOVEFILE_REPLACE_EXISTING an existing target is replaced in one step.
BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);
