/*
 * Parses with std::from_chars and accepts only a number that fills the whole text.
 */
#include "command_line/whole_number.h"

#include <charconv>
#include <system_error>

bool ParseWholeNumber(std::string_view text, int& value) {
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  // For "12x" parsing stops at the x, so the result is false although value already holds 12.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}
