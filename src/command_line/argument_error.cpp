/*
 * Turns a repeated argument into an ArgumentError that names it, escaped.
 */
#include "command_line/argument_error.h"

#include "command_line/escaped_argument.h"

void RejectRepeated(bool alreadyGiven, const std::string& name) {
  if (alreadyGiven) throw ArgumentError(EscapedArgument(name) + ": given more than once");
}
