// A bad command-line argument; the message names it (escaped, see escaped_argument.h).
#pragma once

#include <stdexcept>

class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
