// The message string an action throws, as the program throws its errors.
#pragma once

#include <string>

template <typename Action>
std::string Thrown(const Action& action) {
  try {
    action();
  } catch (const char* message) {
    return message;
  }
  return "(nothing thrown)";
}
