/*
 * Prints one line per run of failed saves, with `failing` carrying the run from one call to the
 * next.
 */
#include "app/save_failure_report.h"

#include "command_line/escaped_argument.h"
#include "pictures/atomic_file.h"

void SaveFailureReport::Note(const char* path, int result, int reason) {
  if (result == 0) {
    failing = false;
    return;
  }
  if (failing) return;
  failing = true;
  std::fprintf(stream, "tintflux: cannot save the picture to %s: %s\n",
               EscapedArgument(path).c_str(), FailureText(reason));
  std::fflush(stream);
}
