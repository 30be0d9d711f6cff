/*
 * Lends the program a size and a picture taker through its globals while WinMain runs. The taker
 * finds its run through a file-level pointer, so only one run can be active at a time.
 */
#include "render/press_loop.h"

#include "app/show_controller.h"
#include "platform/portable/startup/unseen_program.h"

namespace {

struct Presses {
  const PictureTaker& take;
  int left;
  int& taken;
  bool stopped = false;

  bool Wanted() const { return left > 0 && !stopped; }
};

Presses* running = nullptr;

void TakeForTheRun(HWND window, BufferedGraph& picture) {
  // Counted before the picture is taken, so a refused press is in `taken` too.
  --running->left;
  ++running->taken;
  if (!running->take(picture)) running->stopped = true;
  portable::KeyHandled(window);
}

}  // namespace

int RunPresses(int width, int height, int presses, const PictureTaker& take, int& taken) {
  Presses run{take, presses, taken};
  taken = 0;
  running = &run;
  const auto programsOwn = TakePicture;
  PictureWidth = width;
  PictureHeight = height;
  TakePicture = TakeForTheRun;
  const int result = portable::RunWinMainUnseen([] { return running->Wanted(); });
  TakePicture = programsOwn;
  running = nullptr;
  return result;
}
