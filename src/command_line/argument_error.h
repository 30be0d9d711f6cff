// A bad command-line argument; the message names it (escaped, see escaped_argument.h).
#pragma once

#include <stdexcept>

// The exit status of a program whose command line it cannot carry out, as the usual command-line
// tools give it.
constexpr int EXIT_BAD_ARGUMENT = 2;

class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
