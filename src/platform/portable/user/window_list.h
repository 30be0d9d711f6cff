// The live windows and their handles. A handle is a number that is never used again, so a call
// on the handle of a destroyed window finds nothing and does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/portable/user/window.h"

namespace portable {

class WindowList {
 public:
  // Gives the window its handle and keeps it.
  HWND Add(std::unique_ptr<Window> window);
  Window* Find(HWND handle) const;
  void Remove(HWND handle);
  const std::vector<std::unique_ptr<Window>>& All() const { return windows; }

 private:
  std::vector<std::unique_ptr<Window>> windows;
  std::uintptr_t nextHandle = 0x10000;
};

// The handle FindWindowA returns for a window that another running copy of the program owns.
// It is never a live window's handle here, so every other call on it does nothing.
HWND WindowOfAnotherCopy();

}  // namespace portable
