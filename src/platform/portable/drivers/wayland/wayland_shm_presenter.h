// A window's picture on a Wayland surface through shared memory of our own (wl_shm), on the
// surface SDL made for the window: two buffers from one pool, each drawn into again only once the
// compositor has released it, attached with the damage of what changed and committed at most once
// per frame callback (WaylandFrameClock). The picture is expanded by us to the output's whole
// scale (set_buffer_scale), so no compositor filter ever touches it, and no OpenGL or EGL library
// is needed to show it.
//
// On an output of fractional scale SDL's own viewport (wp_viewporter) makes the surface's pixels
// the output's, at buffer scale 1; where the picture goes in them is the window's placement.
// Does not support: compositors without wl_shm, where Open() returns null and SDL's framebuffer
// stands in.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "platform/portable/drivers/presenting/buffer_turns.h"
#include "platform/portable/drivers/presenting/presenter.h"
#include "platform/portable/drivers/wayland/wayland_frame_clock.h"

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_shm_pool;
struct wl_surface;

namespace portable {

// What the surface is on the screen now: its size in device pixels, and how many of them make a
// point (the output's whole scale).
struct SurfacePixels {
  int width;
  int height;
  int bufferScale;
};

class WaylandShmPresenter final : public Presenter {
 public:
  // For the surface `surface` of the connection `display`; `pixels` tells its size. Null where
  // the compositor offers no wl_shm.
  static std::unique_ptr<Presenter> Open(wl_display* display, wl_surface* surface,
                                         std::function<SurfacePixels()> pixels);
  ~WaylandShmPresenter() override;
  WaylandShmPresenter(const WaylandShmPresenter&) = delete;
  WaylandShmPresenter& operator=(const WaylandShmPresenter&) = delete;

  bool Ready(Clock::time_point now) override;
  bool Shown(Clock::time_point now) const override { return !frames.Overdue(now); }
  bool AwaitsAnswer() const override { return frames.Waiting(); }
  bool Measure(int& screenWidth, int& screenHeight) override;
  std::optional<PixelRows> DirectTarget(const ScaledPlacement&) override { return std::nullopt; }
  std::optional<PixelRows> LastDirect(const ScaledPlacement&) const override {
    return std::nullopt;
  }
  bool Send(const PixelRows* picture, const ScreenBox& area, bool around, const ScaledPlacement& at,
            int screenWidth, int screenHeight) override;
  bool Resize(int, int) override { return true; }

 private:
  WaylandShmPresenter(wl_display* display, wl_surface* surface,
                      std::function<SurfacePixels()> pixels);
  // Buffers of the surface's size in pixels; false where the memory cannot be had.
  bool MakeBuffers(int width, int height);
  void ReleaseBuffers();
  static void Released(void* presenter, wl_buffer* buffer);

  wl_display* display;
  wl_surface* surface;
  std::function<SurfacePixels()> pixels;
  wl_event_queue* queue = nullptr;  // ours: the releases, dispatched when we look
  wl_shm* shm = nullptr;
  WaylandFrameClock frames;
  std::array<wl_buffer*, 2> buffers{};
  std::uint32_t* memory = nullptr;  // both buffers, one after the other
  std::size_t bytes = 0;
  int width = 0;  // of each buffer, in pixels
  int height = 0;
  int bufferScale = 1;
  BufferTurns turns{{}};
};

}  // namespace portable
