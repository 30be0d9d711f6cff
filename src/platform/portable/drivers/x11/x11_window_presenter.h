// A window's picture through our own MIT-SHM presenter (x11_shm_presenter.h), for a window on
// an X server that can map our memory, our own windows and other programs' alike: the picture
// goes into the shared buffers at its own size and the server scales it.
//
// Does not support: what X11ShmPresenter does not; Open() then returns null.
#pragma once

#include <memory>

#include "platform/portable/drivers/presenting/presenter.h"
#include "platform/portable/drivers/x11/x11_shm_presenter.h"

struct _XDisplay;

namespace portable {

class X11WindowPresenter final : public Presenter {
 public:
  // For the X window `window` of SDL's (or anyone's) connection `display`.
  static std::unique_ptr<Presenter> Open(_XDisplay* display, unsigned long window, int width,
                                         int height);
  explicit X11WindowPresenter(std::unique_ptr<X11ShmPresenter> shared)
      : presenter(std::move(shared)) {}

  bool Measure(int&, int&) override { return false; }
  std::optional<PixelRows> DirectTarget(const ScaledPlacement& at) override;
  std::optional<PixelRows> LastDirect(const ScaledPlacement& at) const override;
  bool Send(const PixelRows* picture, const ScreenBox& area, bool around, const ScaledPlacement& at,
            int screenWidth, int screenHeight) override;
  bool Resize(int width, int height) override;

 private:
  std::unique_ptr<X11ShmPresenter> presenter;
  int width = 0;
  int height = 0;
};

}  // namespace portable
