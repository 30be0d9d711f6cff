// SDL's Wayland start-up takes for granted what a desktop compositor offers: on one without a
// seat (a kiosk or a headless compositor without an input device) SDL_Init dies of a
// segmentation fault, and on one without desktop windows (xdg_wm_base: a full-screen shell), or
// without shared memory (wl_shm) where the compositor draws no window frames, libdecor does. So
// the compositor is asked first, on a connection of our own.
// Does not support: telling which of several missing globals SDL would trip on first; the first
// one missing is named.
#pragma once

#include <optional>
#include <string>

namespace portable {

// What the compositor answered, before SDL is started with the video `drivers` it is to try in
// turn (SDL_VIDEODRIVER's form, "wayland,x11").
struct WaylandProbe {
  // Why SDL must not be started, or nothing. Only a list that starts with Wayland is asked
  // about, and only a compositor that answers and lacks what SDL needs is a reason, or no runtime
  // folder to find its socket in (the Wayland library would print a complaint of its own): where
  // none answers, SDL fails cleanly or goes on to the next driver itself.
  std::optional<std::string> problem;
  // It offers shared-memory buffers (wl_shm): our presenter can show the picture.
  bool sharedMemory = false;
};
WaylandProbe ProbeWayland(const std::string& drivers);

}  // namespace portable
