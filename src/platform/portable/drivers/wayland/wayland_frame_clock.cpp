#include "platform/portable/drivers/wayland/wayland_frame_clock.h"

#include <wayland-client-protocol.h>

namespace portable {

WaylandFrameClock::~WaylandFrameClock() { Forget(); }

// A callback still waiting is given up: its answer, should it come, is not wanted.
void WaylandFrameClock::Sending(Clock::time_point now) {
  static const wl_callback_listener listener{Done};
  Forget();
  pending = wl_surface_frame(surface);
  if (pending != nullptr) wl_callback_add_listener(pending, &listener, this);
  answers.Asked(now);
}

void WaylandFrameClock::Done(void* clock, wl_callback* callback, unsigned) {
  auto* self = static_cast<WaylandFrameClock*>(clock);
  if (callback == self->pending) {
    self->pending = nullptr;
    self->answers.Answered();
  }
  wl_callback_destroy(callback);
}

void WaylandFrameClock::Forget() {
  if (pending != nullptr) wl_callback_destroy(pending);
  pending = nullptr;
}

}  // namespace portable
