// The screensaver's setting on Windows, where the system keeps a user's: the registry, under
// HKEY_CURRENT_USER\Software\tintflux, value NextEverySeconds (REG_DWORD).
#pragma once

// The stored seconds to the next pattern; DEFAULT_NEXT_EVERY_SECONDS where none is stored, it is
// not a REG_DWORD or it is out of range.
int ReadNextEverySeconds();
// Stores `seconds`; false if the registry refused it.
bool StoreNextEverySeconds(int seconds);
