/*
 * Records a frame request, noting first whether the previous one went unanswered.
 */
#include "platform/portable/drivers/presenting/frame_answers.h"

namespace portable {

void FrameAnswers::Asked(Clock::time_point now) {
  if (waiting) givenUp = true;
  waiting = true;
  askedAt = now;
}

}  // namespace portable
