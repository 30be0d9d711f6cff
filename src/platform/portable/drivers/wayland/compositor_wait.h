// Sleeps on the Wayland compositor's connection and one more descriptor (the signal pipe), as
// SDL's own wait cannot: it wakes for neither our pipe nor the compositor's frame callbacks and
// buffer releases, which make no SDL event. What arrived is read into the connection's queues;
// Dispatch() runs the default queue's listeners (SDL's among them), so that SDL need not pump its
// events for a wake that brought nothing for it.
//
// Does not support: a connection another thread reads at the same time (ours reads on one).
#pragma once

struct wl_display;

namespace portable::wayland {

class CompositorWait {
 public:
  explicit CompositorWait(wl_display* connection) : display(connection) {}

  struct Woken {
    bool input;
    bool other;
  };
  // `timeoutMs` < 0: until something comes.
  Woken Wait(int timeoutMs, int otherDescriptor);
  // Sleeps on the other descriptor alone, what the compositor sends meanwhile left for the next
  // Wait; true if the descriptor woke it.
  static bool SleepApart(int timeoutMs, int otherDescriptor);
  // Dispatches what was read for the connection's default queue: SDL's listeners run and queue
  // SDL's events, and the frame callbacks come. False if the connection has failed.
  bool Dispatch();

 private:
  wl_display* display;
};

}  // namespace portable::wayland
