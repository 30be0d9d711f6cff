// Whole decimal numbers as command lines give them.
#pragma once

#include <string_view>

// True and the value when `text` is a whole decimal number and nothing else (no sign, no
// spaces, no overflow).
bool ParseWholeNumber(std::string_view text, int& value);
