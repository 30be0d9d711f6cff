/*
 * Keeps one number in the current user's registry, opening and closing the key within each call,
 * so nothing is cached between a store and the next read.
 */
#include "screensaver/settings_store.h"

#include <optional>

#include "platform/win32.h"
#include "screensaver/next_picture_interval.h"

namespace {

const char* const KEY = "Software\\tintflux";
const char* const VALUE = "NextEverySeconds";

std::optional<unsigned long> StoredSeconds() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0;
  DWORD value = 0;
  // In: the room in `value`, four bytes. Out: the size of the data found, which the check below
  // compares.
  DWORD size = sizeof value;
  const LONG read =
      RegQueryValueExA(key, VALUE, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return std::nullopt;
  return value;
}

}  // namespace

// StoredSeconds checks only type and size; the range is left to NextEverySecondsOrDefault.
int ReadNextEverySeconds() { return NextEverySecondsOrDefault(StoredSeconds()); }

bool StoreNextEverySeconds(int seconds) {
  HKEY key = nullptr;
  // Opens the key, or creates it on the first store.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const DWORD value = static_cast<DWORD>(seconds);
  const LONG written =
      RegSetValueExA(key, VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return written == ERROR_SUCCESS;
}
