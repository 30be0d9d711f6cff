/*
 * Steps through argv with one cursor: Next splits off name and value, and IsOption then tests that
 * name. A repeat is caught only when IsOption matches, since that is where given options are
 * recorded.
 */
#include "command_line/argument_reader.h"

#include <algorithm>

#include "command_line/argument_error.h"
#include "command_line/escaped_argument.h"

ArgumentReader::ArgumentReader(int argc, const char* const* argv,
                               std::initializer_list<std::string_view> optionsWithValues)
    : count(argc), arguments(argv), optionsWithValues(optionsWithValues) {}

bool ArgumentReader::TakesValue(std::string_view option) const {
  return std::find(optionsWithValues.begin(), optionsWithValues.end(), option) !=
         optionsWithValues.end();
}

bool ArgumentReader::Next() {
  if (next >= count) return false;
  argument = arguments[next++];
  const std::size_t equals = argument.find('=');
  name = argument.substr(0, equals);
  value = {};
  if (!TakesValue(name)) {
    // An option not listed as taking a value keeps its '=': `--x=1` stays whole and does not match
    // `--x`.
    name = argument;
  } else if (equals != std::string_view::npos) {
    value = argument.substr(equals + 1);
  } else if (next < count) {
    // The next argument is taken whatever it looks like, even if it starts with dashes.
    value = arguments[next++];
  } else {
    throw ArgumentError(EscapedArgument(name) + ": missing its value");
  }
  return true;
}

bool ArgumentReader::IsOption(std::string_view option) {
  if (name != option) return false;
  const bool repeated = std::find(given.begin(), given.end(), option) != given.end();
  if (repeated) throw ArgumentError(EscapedArgument(option) + ": given more than once");
  given.emplace_back(option);
  return true;
}
