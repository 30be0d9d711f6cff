// Command-line text as it may be shown on a terminal: an argument can hold anything, and control
// characters sent raw would be obeyed by the terminal (moving the cursor, recolouring, retitling).
#pragma once

#include <string>
#include <string_view>

// `argument` with every control character, DEL, C1 control and byte that is not part of valid
// UTF-8 written as an escape (\n, \t, \r, or \xNN); printable text, UTF-8 letters included, stays.
std::string EscapedArgument(std::string_view argument);
