// Whose turn it is of two buffers shared with a display server: the one sent last, unless the
// server is still reading it; then the other, if the server is done with that one; else none.
// And what each lacks of what went out from the other since it went out itself.
#pragma once

#include <array>
#include <optional>

#include "platform/portable/drivers/presenting/screen_box.h"

namespace portable {

class BufferTurns {
 public:
  // Both buffers new, lacking all of `whole`.
  explicit BufferTurns(const ScreenBox& whole) : lacking{whole, whole} {}

  // The buffer to draw into now, which becomes the current one.
  std::optional<int> Next();
  int Current() const { return current; }
  // Whether the server may still be reading `buffer`.
  bool Reading(int buffer) const { return reading[buffer]; }
  const ScreenBox& Lacking(int buffer) const { return lacking[buffer]; }
  // What the current buffer lacked has been copied into it.
  void CaughtUp() { lacking[current] = {}; }
  // The current buffer went to the server, all it lacked drawn, with `area` changed: the other
  // one now lacks `area`, and nothing of what this one only caught up on.
  void Sent(const ScreenBox& area);
  // The server has said it finished reading `buffer`.
  void Done(int buffer) { reading[buffer] = false; }

 private:
  std::array<ScreenBox, 2> lacking;
  std::array<bool, 2> reading{};
  int current = 0;
};

}  // namespace portable
