#include "platform/portable/drivers/x11/x11_window_presenter.h"

#include <X11/Xlib.h>

namespace portable {

std::unique_ptr<Presenter> X11WindowPresenter::Open(_XDisplay* display, unsigned long window,
                                                    int width, int height) {
  XSync(display, False);  // the window is made before our connection asks for it
  std::unique_ptr<X11ShmPresenter> shared =
      X11ShmPresenter::Open(DisplayString(display), window, width, height);
  if (shared == nullptr) return nullptr;
  auto presenter = std::make_unique<X11WindowPresenter>(std::move(shared));
  presenter->width = width;
  presenter->height = height;
  return presenter;
}

// The server scales the buffers, so any placement may be drawn into in place.
std::optional<PixelRows> X11WindowPresenter::DirectTarget(const ScaledPlacement&) {
  const std::optional<PixelRows> buffer = presenter->AcquireLatest();
  if (!buffer || buffer->width != width || buffer->height != height || buffer->pitch != width) {
    return std::nullopt;
  }
  return buffer;
}

std::optional<PixelRows> X11WindowPresenter::LastDirect(const ScaledPlacement&) const {
  const PixelRows latest = presenter->Latest();
  if (latest.pitch != width || latest.height != height) return std::nullopt;
  return latest;
}

bool X11WindowPresenter::Send(const PixelRows* picture, const ScreenBox& area, bool around,
                              const ScaledPlacement& at, int screenWidth, int screenHeight) {
  presenter->Place(at);
  if (picture == nullptr) {  // drawn straight into the buffers
    if (!presenter->AcquireLatest()) return false;
    presenter->Send(area, area);
  } else {
    const std::optional<X11ShmPresenter::Frame> frame = presenter->Acquire();
    if (!frame) return false;
    const ScreenBox drawn = area.Around(frame->stale);
    DrawScaledPart(*picture, {1, 0, 0}, frame->pixels, drawn, 0);
    presenter->Send(drawn, area);  // the other buffer lacks what changed, not the catch-up
  }
  if (around) presenter->ClearAround(screenWidth, screenHeight);
  return true;
}

bool X11WindowPresenter::Resize(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  return presenter->Resize(width, height);
}

}  // namespace portable
