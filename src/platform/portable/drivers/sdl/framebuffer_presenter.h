// A window's picture through SDL's own window framebuffer, where no presenter of our own can be
// used: the picture expanded by us into the framebuffer (whatever its pixel format), or, at
// scale 1 where the framebuffer's layout is the picture's, drawn into by the program in place.
// On Wayland SDL presents the framebuffer through its renderer; there a picture goes out only
// once the compositor has asked for the next one (WaylandFrameClock).
//
// Does not support: telling a framebuffer in points from one in pixels other than by its size,
// which the window reads through Measure().
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/portable/drivers/presenting/presenter.h"
#include "platform/portable/drivers/wayland/wayland_frame_clock.h"

namespace portable {

class FramebufferPresenter final : public Presenter {
 public:
  // `frames`: the compositor's frame callbacks, on Wayland; null elsewhere.
  FramebufferPresenter(SDL_Window* window, int width, int height,
                       std::unique_ptr<WaylandFrameClock> frames);

  bool Ready(Clock::time_point now) override;
  bool Measure(int& screenWidth, int& screenHeight) override;
  std::optional<PixelRows> DirectTarget(const ScaledPlacement& at) override;
  std::optional<PixelRows> LastDirect(const ScaledPlacement& at) const override;
  bool Send(const PixelRows* picture, const ScreenBox& area, bool around, const ScaledPlacement& at,
            int screenWidth, int screenHeight) override;
  bool Resize(int newWidth, int newHeight) override;

 private:
  // The framebuffer, if the program may draw straight into it: the picture unscaled at the
  // top-left, and pixels laid out as the picture's (0x00RRGGBB rows of exactly its width),
  // writable unlocked.
  SDL_Surface* DirectSurface(const ScaledPlacement& at) const;
  void DrawInto(SDL_Surface* surface, const PixelRows& picture, const ScreenBox& area,
                const ScaledPlacement& at);

  SDL_Window* window;
  int width;
  int height;
  std::unique_ptr<WaylandFrameClock> frames;
  std::vector<std::uint32_t> staging;  // the screen's pixels for a framebuffer of another layout
};

}  // namespace portable
