/*
 * Keeps one pending deadline that moves on only when taken.
 */
#include "platform/portable/drivers/sdl/picture_clock.h"

namespace portable {

bool PictureClock::TakeDue(std::uint64_t nowMs) {
  if (nowMs < due) return false;
  due += period;
  // Period 10, due 20: taken at 35, the next is 45, not 30.
  if (due <= nowMs) due = nowMs + period;
  return true;
}

}  // namespace portable
