/*
 * Builds the line from argv[1] on; without arguments it stays empty.
 */
#include "command_line/win_main_command_line.h"

std::string WinMainCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}
