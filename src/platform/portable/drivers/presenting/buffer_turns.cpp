/*
 * Picks one of two buffers that is not being read, trying the current one first.
 */
#include "platform/portable/drivers/presenting/buffer_turns.h"

namespace portable {

std::optional<int> BufferTurns::Next() {
  for (const int candidate : {current, 1 - current}) {
    if (!reading[candidate]) {
      current = candidate;
      return candidate;
    }
  }
  return std::nullopt;
}

void BufferTurns::Sent(const ScreenBox& area) {
  reading[current] = true;
  lacking[current] = {};
  // What the other buffer lacks adds up until it is sent itself.
  lacking[1 - current] = lacking[1 - current].Around(area);
}

}  // namespace portable
