// Walks a command line one argument at a time. An option that takes a value has it as
// `--name=value` or as the next argument; an option counts once.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class ArgumentReader {
 public:
  ArgumentReader(int argc, const char* const* argv,
                 std::initializer_list<std::string_view> optionsWithValues);

  // Moves to the next argument, taking its value along; false when none is left. Throws
  // ArgumentError when an option's value is missing.
  bool Next();
  // The argument as given (for an option with a value given apart, without the value).
  std::string_view Argument() const { return argument; }
  // True when the argument is the option `name`; throws ArgumentError when it was given before.
  bool IsOption(std::string_view name);
  // The value of the current option that takes one.
  std::string_view Value() const { return value; }

 private:
  bool TakesValue(std::string_view name) const;

  int count;
  const char* const* arguments;
  std::vector<std::string_view> optionsWithValues;
  int next = 1;
  std::string_view argument;
  std::string_view name;
  std::string_view value;
  std::vector<std::string> given;
};
