// When the Wayland compositor wants the next picture of a surface: the frame callback of the
// last one sent has come. A compositor holds the callbacks of a surface it does not show, so
// nothing more is sent while the window is minimized or hidden. The callback is asked for just
// before SDL commits the surface, and comes with SDL's own event dispatching.
//
// A callback that a compositor drops (a surface that lost its role while hidden) would stop the
// window for good; one not come within a second is given up, so a surface that is not shown
// gets at most one picture a second.
// Does not support: presentation timing (wp_presentation); the callback alone paces.
#pragma once

#include <chrono>
#include <optional>

struct wl_callback;
struct wl_surface;

namespace portable {

class WaylandFrameClock {
 public:
  using Clock = std::chrono::steady_clock;

  explicit WaylandFrameClock(wl_surface* surface) : surface(surface) {}
  ~WaylandFrameClock();
  WaylandFrameClock(const WaylandFrameClock&) = delete;
  WaylandFrameClock& operator=(const WaylandFrameClock&) = delete;

  bool MaySend(Clock::time_point now);
  // Whether the last picture's callback is later than a compositor showing the surface would be.
  bool Overdue(Clock::time_point now) const;
  // Just before a picture is committed.
  void Sending(Clock::time_point now);

 private:
  static void Done(void* clock, wl_callback* callback, unsigned time);
  void Forget();

  wl_surface* surface;
  wl_callback* pending = nullptr;
  Clock::time_point askedAt{};
};

}  // namespace portable
