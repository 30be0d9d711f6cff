#include "platform/portable/display/display_backend.h"

#include <cstdio>
#include <cstdlib>

namespace portable {

namespace {

// Never destroyed, like the rest of the desktop's state.
std::unique_ptr<DisplayBackend>& Installed() {
  static auto* const display = new std::unique_ptr<DisplayBackend>;
  return *display;
}

}  // namespace

DisplayBackend& Display() {
  std::unique_ptr<DisplayBackend>& display = Installed();
  if (display == nullptr) {
    // A window with nowhere to go is a fault of the program, not of the user's session.
    std::fputs("no display set: the start-up sets the SDL2 one, tests the headless one\n", stderr);
    std::abort();
  }
  return *display;
}

void SetDisplayBackend(std::unique_ptr<DisplayBackend> display) {
  Installed() = std::move(display);
}

}  // namespace portable
