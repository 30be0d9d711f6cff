#include "display_backend.h"

#include "headless_display.h"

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
  if (display == nullptr) display = std::make_unique<HeadlessDisplay>();
  return *display;
}

void SetDisplayBackend(std::unique_ptr<DisplayBackend> display) {
  Installed() = std::move(display);
}

}  // namespace portable
