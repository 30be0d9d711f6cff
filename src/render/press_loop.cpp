#include "render/press_loop.h"

#include <memory>

#include "app/show_controller.h"
#include "platform/portable/drivers/headless/headless_display.h"
#include "platform/portable/startup/run_win_main.h"

namespace {

struct Presses {
  const PictureTaker& take;
  int left;
  int& taken;
  bool stopped = false;
};

Presses* running = nullptr;

void TakeForTheRun(HWND, BufferedGraph& picture) {
  --running->left;
  ++running->taken;
  if (!running->take(picture)) running->stopped = true;
}

}  // namespace

// On the headless display the program waits only when it has handled everything: each wait is
// the moment for the next key, or for the close. No timer ever ticks, as the clock stands still.
int RunPresses(int width, int height, int presses, const PictureTaker& take, int& taken) {
  Presses run{take, presses, taken};
  taken = 0;
  running = &run;
  const auto saved = TakePicture;
  PictureWidth = width;
  PictureHeight = height;
  TakePicture = TakeForTheRun;

  auto display = std::make_unique<portable::HeadlessDisplay>();
  display->SetIdleHandler([&run] {
    portable::HeadlessWindow* window = portable::HeadlessWindow::Of(FindWindowA(nullptr, nullptr));
    if (window == nullptr) return;
    if (run.left > 0 && !run.stopped) {
      window->TypeCharacter(' ');
    } else {
      window->RequestClose();
    }
  });
  char commandLine[] = "";
  const int result = portable::RunWinMain(std::move(display), commandLine);

  TakePicture = saved;
  running = nullptr;
  return result;
}
