// What a window's picture reaches the screen through, chosen once when the window is made: our
// own shared-memory presenter where the display server offers one, the windowing library's
// framebuffer elsewhere. The window keeps the picture, the program's client area; a presenter
// turns changed parts of it into screen pixels and sends them.
#pragma once

#include <chrono>
#include <optional>

#include "platform/portable/drivers/presenting/integer_scaling.h"
#include "platform/portable/drivers/presenting/screen_box.h"

namespace portable {

class Presenter {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~Presenter() = default;

  // Whether the screen takes a picture now (a compositor that has not asked for the next one
  // does not).
  virtual bool Ready(Clock::time_point) { return true; }
  // Whether the screen still shows what is sent (a compositor that has long not asked for the
  // next picture does not show the window).
  virtual bool Shown(Clock::time_point) const { return true; }
  // Whether the last picture waits for the compositor's answer, which comes with its next
  // refresh (a Wayland frame callback).
  virtual bool AwaitsAnswer() const { return false; }
  // The size in pixels of what the picture is placed on, updated from the screen where it has
  // its own idea of it; true if it changed, and everything must be sent again.
  virtual bool Measure(int& screenWidth, int& screenHeight) = 0;
  // A buffer of exactly the picture's size, holding the latest pixels sent, that the program may
  // draw into in place, when the picture is placed `at`; none where it has to be drawn apart.
  virtual std::optional<PixelRows> DirectTarget(const ScaledPlacement& at) = 0;
  // The buffer DirectTarget() gave last, with what the program drew into it since.
  virtual std::optional<PixelRows> LastDirect(const ScaledPlacement& at) const = 0;
  // Sends `area` of `picture` (null: what was drawn into DirectTarget()) placed `at` on a screen
  // of `screenWidth` x `screenHeight`, and the screen around the picture too if `around`; false
  // where nothing could go out now, to be tried again.
  virtual bool Send(const PixelRows* picture, const ScreenBox& area, bool around,
                    const ScaledPlacement& at, int screenWidth, int screenHeight) = 0;
  // The picture has a new size; false where this presenter cannot go on.
  virtual bool Resize(int width, int height) = 0;
};

}  // namespace portable
