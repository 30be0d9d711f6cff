#include "platform/portable/drivers/wayland/wayland_probe.h"

#include <sys/stat.h>
#include <wayland-client.h>

#include <cstdlib>
#include <set>

namespace portable {

namespace {

// What SDL's windows are made of, and what its absence means to a user.
struct Need {
  const char* interface;
  const char* meaning;
};

constexpr Need NEEDS[] = {
    {"wl_compositor", "no surfaces"},
    {"xdg_wm_base", "no desktop windows"},
    {"wl_seat", "no seat: no keyboard or other input device"},
};

void Announced(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  static_cast<std::set<std::string>*>(data)->insert(interface);
}

void Withdrawn(void*, wl_registry*, uint32_t) {}

// The Wayland library finds a socket named by a relative WAYLAND_DISPLAY in XDG_RUNTIME_DIR, and
// without a usable one prints its own complaint: that is found out before it is asked.
bool SocketCanBeFound() {
  const char* socket = std::getenv("WAYLAND_DISPLAY");
  if (socket != nullptr && socket[0] == '/') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat folder {};
  return runtime != nullptr && runtime[0] != '\0' && stat(runtime, &folder) == 0 &&
         S_ISDIR(folder.st_mode);
}

}  // namespace

WaylandProbe ProbeWayland(const std::string& drivers) {
  if (drivers.substr(0, drivers.find(',')) != "wayland") return {};
  if (!SocketCanBeFound()) {
    return {
        "XDG_RUNTIME_DIR is not set or not a folder, so the Wayland compositor's socket "
        "cannot be found"};
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return {};
  std::set<std::string> offered;
  const wl_registry_listener listener{Announced, Withdrawn};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &offered);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return {};
  const auto lacking = [](const char* interface, const char* meaning) {
    return WaylandProbe{std::string("the Wayland compositor offers no ") + interface + " (" +
                        meaning + ")"};
  };
  for (const Need& need : NEEDS) {
    if (offered.count(need.interface) == 0) return lacking(need.interface, need.meaning);
  }
  const bool sharedMemory = offered.count("wl_shm") > 0;
  // A compositor that draws no window frames leaves them to libdecor, whose frames are drawn in
  // shared memory: without it libdecor dies of a segmentation fault in SDL_Init.
  if (!sharedMemory && offered.count("zxdg_decoration_manager_v1") == 0) {
    return lacking("wl_shm", "no shared memory, in which the window's frame would be drawn");
  }
  return {std::nullopt, sharedMemory};
}

}  // namespace portable
