#include "platform/portable/drivers/presenting/answer_phase.h"

namespace portable {

// Every so often the connection is watched again: for the phase, where the compositor answers a
// little faster than the period, and for the period, where it has come to answer faster.
void AnswerPhase::InAtQuietEnd() {
  if (++foundSince < FOUND_AGAIN_AFTER) {
    *due += Period();
    return;
  }
  slower.reset();
  due.reset();
}

void AnswerPhase::CameAt(Clock::time_point now) {
  if (lastCame && foundSince == 0) Measured(now - *lastCame);
  lastCame = now;
  foundSince = 0;
  due = now + Period() + LATE;
}

// Within a tenth of each other, twice running; answers held back longer (a window not shown, a
// busy moment) tell nothing of the period.
void AnswerPhase::Measured(Clock::duration apart) {
  const bool longer = apart > nominal + nominal / 5 && apart < 4 * nominal;
  if (!longer) {
    candidate.reset();
    return;
  }
  if (candidate && apart > *candidate - *candidate / 10 && apart < *candidate + *candidate / 10) {
    slower = apart;
  }
  candidate = apart;
}

}  // namespace portable
