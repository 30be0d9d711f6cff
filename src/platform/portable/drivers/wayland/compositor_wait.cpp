#include "platform/portable/drivers/wayland/compositor_wait.h"

#include <poll.h>
#include <wayland-client.h>

namespace portable::wayland {

// The library's protocol for reading: events already queued are dispatched first, and a read
// prepared is either made or cancelled.
CompositorWait::Woken CompositorWait::Wait(int timeoutMs, int otherDescriptor) {
  if (wl_display_prepare_read(display) != 0) {
    wl_display_dispatch_pending(display);
    return {true, false};
  }
  wl_display_flush(display);
  pollfd waits[] = {{wl_display_get_fd(display), POLLIN, 0}, {otherDescriptor, POLLIN, 0}};
  const int ready = poll(waits, 2, timeoutMs);
  if (ready > 0 && waits[0].revents != 0) {
    wl_display_read_events(display);
  } else {
    wl_display_cancel_read(display);
  }
  if (ready <= 0) return {false, false};
  return {waits[0].revents != 0, waits[1].revents != 0};
}

bool CompositorWait::SleepApart(int timeoutMs, int otherDescriptor) {
  pollfd wait{otherDescriptor, POLLIN, 0};
  return poll(&wait, 1, timeoutMs) > 0;
}

bool CompositorWait::Dispatch() { return wl_display_dispatch_pending(display) >= 0; }

}  // namespace portable::wayland
