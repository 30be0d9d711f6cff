/*
 * Owns the windows and numbers them upwards from 0x10000. Pointers from Find survive later
 * additions, since only the owning pointers move, but not the window's removal.
 */
#include "platform/portable/user/window_list.h"

#include <algorithm>

namespace portable {

HWND WindowList::Add(std::unique_ptr<Window> window) {
  window->handle = reinterpret_cast<HWND>(nextHandle++);
  windows.push_back(std::move(window));
  return windows.back()->handle;
}

Window* WindowList::Find(HWND handle) const {
  if (handle == nullptr) return nullptr;
  const auto found = std::find_if(windows.begin(), windows.end(),
                                  [&](const auto& window) { return window->handle == handle; });
  return found == windows.end() ? nullptr : found->get();
}

void WindowList::Remove(HWND handle) {
  std::erase_if(windows, [&](const auto& window) { return window->handle == handle; });
}

// 0xFFFF lies just below the first handle Add gives out, so Find returns null for it.
HWND WindowOfAnotherCopy() { return reinterpret_cast<HWND>(std::uintptr_t{0xFFFF}); }

}  // namespace portable
