/*
 * Creates the one Desktop on the first call and finds native windows through its window list.
 */
#include "platform/portable/user/desktop.h"

namespace portable {

Desktop& TheDesktop() {
  static Desktop* const desktop = new Desktop;
  return *desktop;
}

NativeWindow* NativeWindowOf(HWND window) {
  Window* found = TheDesktop().windows.Find(window);
  return found == nullptr ? nullptr : found->native.get();
}

}  // namespace portable
