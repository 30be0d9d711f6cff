#include <memory>

#include "platform/portable/drivers/headless/headless_display.h"
#include "platform/portable/startup/run_win_main.h"
#include "platform/portable/startup/unseen_program.h"

namespace portable {

// On the headless display the program waits only when it has handled everything: each wait is
// the moment for the next key, or for the close. No timer ever ticks, as the clock stands still.
int RunWinMainUnseen(const std::function<bool()>& another) {
  auto display = std::make_unique<HeadlessDisplay>();
  display->SetIdleHandler([&another] {
    HeadlessWindow* window = HeadlessWindow::Of(FindWindowA(nullptr, nullptr));
    if (window == nullptr) return;
    if (another()) {
      window->TypeCharacter(' ');
    } else {
      window->RequestClose();
    }
  });
  char commandLine[] = "";
  return RunWinMain(std::move(display), commandLine);
}

void KeyHandled(HWND) {}

}  // namespace portable
