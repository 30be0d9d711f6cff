// What a compositor's answers to frame requests (Wayland's frame callbacks) say of a surface: a
// picture may go out once the request sent with the last one is answered, and the surface is
// shown while answers come about as fast as a screen refreshes.
//
// A compositor holds the answers for a surface it does not show (minimized, covered whole, on
// another workspace) or sends them far apart. A request never answered would stop the window
// for good, so one not answered within two seconds is given up and a picture may go out again; the
// surface counts as not shown until an answer comes, so a hidden window is not taken for a shown
// one by the request that went with that picture. A compositor that answers the request but
// does not repaint (KWin, for a window covered whole) keeps the buffer the last picture
// replaced: with every buffer held that long, the surface counts as not shown either, until one
// is released.
// Does not support: presentation timing (wp_presentation); the answers alone pace.
#pragma once

#include <chrono>
#include <optional>

namespace portable {

class FrameAnswers {
 public:
  using Clock = std::chrono::steady_clock;

  // Whether a picture may go out at `now`; true also where the waiting request is given up.
  bool MaySend(Clock::time_point now) const { return !waiting || now - askedAt >= GIVEN_UP_AFTER; }
  // Whether the compositor is taken not to show the surface at `now`.
  bool Unshown(Clock::time_point now) const {
    return givenUp || (waiting && now - askedAt >= OVERDUE_AFTER) ||
           (heldSince && now - *heldSince >= OVERDUE_AFTER);
  }
  // Whether the request of the last picture waits for its answer.
  bool Waiting() const { return waiting; }
  // A picture goes out with a request at `now`; one still waiting is given up.
  void Asked(Clock::time_point now);
  // The request of the last picture was answered.
  void Answered() {
    waiting = false;
    givenUp = false;
  }
  // At `now` a picture found every buffer still held by the compositor.
  void AllHeld(Clock::time_point now) {
    if (!heldSince) heldSince = now;
  }
  // The compositor released a buffer.
  void Released() { heldSince.reset(); }

 private:
  // A hidden window then sends one picture every two seconds, and wakes once more for its release.
  static constexpr std::chrono::seconds GIVEN_UP_AFTER{2};
  // Several refreshes at the slowest rate a screen runs at.
  static constexpr std::chrono::milliseconds OVERDUE_AFTER{200};

  bool waiting = false;
  bool givenUp = false;  // since the last answer
  Clock::time_point askedAt{};
  std::optional<Clock::time_point> heldSince;  // every buffer, since then
};

}  // namespace portable
