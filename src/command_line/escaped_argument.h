// Arguments echoed in messages go to a terminal: control characters and bytes that are not
// printable text are shown as escapes, never sent raw.
#pragma once

#include <string>
#include <string_view>

// `text` with \n, \r, \t, backslash and every other control character or invalid UTF-8 byte
// written as a C-style escape (\x1b); printable ASCII and well-formed UTF-8 text stay as they are.
std::string EscapedArgument(std::string_view text);
