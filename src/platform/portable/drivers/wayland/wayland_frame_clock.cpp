#include "platform/portable/drivers/wayland/wayland_frame_clock.h"

#include <wayland-client-protocol.h>

namespace portable {

namespace {

constexpr std::chrono::seconds GIVEN_UP_AFTER{1};
// Several refreshes at the slowest rate a screen runs at.
constexpr std::chrono::milliseconds OVERDUE_AFTER{200};

}  // namespace

WaylandFrameClock::~WaylandFrameClock() { Forget(); }

bool WaylandFrameClock::MaySend(Clock::time_point now) {
  if (pending != nullptr && now - askedAt >= GIVEN_UP_AFTER) Forget();
  return pending == nullptr;
}

bool WaylandFrameClock::Overdue(Clock::time_point now) const {
  return pending != nullptr && now - askedAt >= OVERDUE_AFTER;
}

void WaylandFrameClock::Sending(Clock::time_point now) {
  static const wl_callback_listener listener{Done};
  Forget();
  pending = wl_surface_frame(surface);
  if (pending != nullptr) wl_callback_add_listener(pending, &listener, this);
  askedAt = now;
}

void WaylandFrameClock::Done(void* clock, wl_callback* callback, unsigned) {
  auto* self = static_cast<WaylandFrameClock*>(clock);
  if (callback == self->pending) self->pending = nullptr;
  wl_callback_destroy(callback);
}

void WaylandFrameClock::Forget() {
  if (pending != nullptr) wl_callback_destroy(pending);
  pending = nullptr;
}

}  // namespace portable
