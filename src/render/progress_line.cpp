/*
 * Redraws one line in place by returning to its start. The atomic flag says whether a line is
 * showing, so clearing from two threads erases it once.
 */
#include "render/progress_line.h"

#include "platform/portable/system/standard_output.h"

namespace {

constexpr auto A_MOMENT = std::chrono::milliseconds(300);

}  // namespace

ProgressLine::ProgressLine(std::FILE* stream, int total)
    : stream(stream),
      total(total),
      enabled(portable::IsTerminal(stream)),
      start(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Clear() {
  if (shown.exchange(false)) std::fputs("\r\033[K", stream);
}

void ProgressLine::Update(int done) {
  if (!enabled) return;
  // The delay holds back only a line that is not showing yet.
  if (!shown && std::chrono::steady_clock::now() - start < A_MOMENT) return;
  shown = true;
  std::fprintf(stream, "\rtintflux-render: press %d of %d", done, total);
  std::fflush(stream);
}
