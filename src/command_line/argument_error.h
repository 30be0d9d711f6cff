// A bad command-line argument; the message names it (escaped, see escaped_argument.h).
#pragma once

#include <stdexcept>
#include <string>

class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ArgumentError when `name` was already given: every option counts once.
void RejectRepeated(bool alreadyGiven, const std::string& name);
