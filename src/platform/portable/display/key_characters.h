// The characters a window gets in WM_CHAR for key presses, as Windows gives them; shared by the
// displays.
#pragma once

#include <vector>

namespace portable {

// Keys that type no text but give a character.
constexpr unsigned CHARACTER_BACKSPACE = 8;
constexpr unsigned CHARACTER_TAB = 9;
constexpr unsigned CHARACTER_ENTER = 13;
constexpr unsigned CHARACTER_ESCAPE = 27;

// Ctrl+letter gives 1 for A up to 26 for Z, with or without Shift.
constexpr unsigned ControlCharacter(unsigned letter) { return letter & 0x1F; }

// The characters of UTF-8 text as a window of the ANSI code page gets them: Latin-1 as it is,
// anything beyond as '?'.
std::vector<unsigned> AnsiCharacters(const char* utf8);

}  // namespace portable
