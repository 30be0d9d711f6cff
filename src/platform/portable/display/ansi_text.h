// Characters as a window of the ANSI code page gets them in WM_CHAR.
#pragma once

#include <vector>

namespace portable {

// The characters of UTF-8 text: Latin-1 as it is, anything beyond as '?'.
std::vector<unsigned> AnsiCharacters(const char* utf8);

}  // namespace portable
