// When the Wayland compositor wants the next picture of a surface, and whether it shows the
// surface at all: the frame callback of the last picture sent, asked for just before it is
// committed, as FrameAnswers reads the callbacks. The callbacks come on the connection's default
// queue (CompositorWait::Dispatch, or SDL's own event pumping).
// Does not support: presentation timing (wp_presentation); the callback alone paces.
#pragma once

#include "platform/portable/drivers/presenting/frame_answers.h"

struct wl_callback;
struct wl_surface;

namespace portable {

class WaylandFrameClock {
 public:
  using Clock = FrameAnswers::Clock;

  explicit WaylandFrameClock(wl_surface* surface) : surface(surface) {}
  ~WaylandFrameClock();
  WaylandFrameClock(const WaylandFrameClock&) = delete;
  WaylandFrameClock& operator=(const WaylandFrameClock&) = delete;

  bool MaySend(Clock::time_point now) const { return answers.MaySend(now); }
  bool Waiting() const { return answers.Waiting(); }
  // Whether the compositor is taken not to show the surface (FrameAnswers::Unshown).
  bool Overdue(Clock::time_point now) const { return answers.Unshown(now); }
  // Just before a picture is committed.
  void Sending(Clock::time_point now);
  // A picture found every buffer held by the compositor at `now`; the compositor released one.
  void AllHeld(Clock::time_point now) { answers.AllHeld(now); }
  void Released() { answers.Released(); }

 private:
  static void Done(void* clock, wl_callback* callback, unsigned time);
  void Forget();

  wl_surface* surface;
  wl_callback* pending = nullptr;
  FrameAnswers answers;
};

}  // namespace portable
