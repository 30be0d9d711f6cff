/*
 * Asks the Wayland compositor, on a short-lived connection of its own, whether it announces a
 * seat, and returns a reason only when it answered and named none.
 */
#include "platform/portable/drivers/sdl/wayland_probe.h"

#include <wayland-client.h>

#include <cstring>

namespace portable {

namespace {

void Announced(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

void Withdrawn(void*, wl_registry*, uint32_t) {}

}  // namespace

std::optional<std::string> WaylandSeatProblem(const std::string& drivers) {
  // Only the first driver counts: "wayland,x11" goes on, "x11,wayland" stops here. Without a comma
  // find gives npos, so substr takes the whole string.
  if (drivers.substr(0, drivers.find(',')) != "wayland") return std::nullopt;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return std::nullopt;
  bool seat = false;
  const wl_registry_listener listener{Announced, Withdrawn};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &seat);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered || seat) return std::nullopt;
  return "the Wayland compositor offers no seat (no keyboard or other input device)";
}

}  // namespace portable
