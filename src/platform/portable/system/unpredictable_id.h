// Names that another user cannot guess ahead, for files made in folders others may write.
#pragma once

#include <cstddef>
#include <string>

namespace portable {

// How many hexadecimal digits an id has.
constexpr std::size_t UNPREDICTABLE_ID_DIGITS = 16;
// How often to try a fresh id when the last one happened to be taken.
constexpr int UNPREDICTABLE_NAME_ATTEMPTS = 16;

// 64 random bits from the system's random device, as lower-case hexadecimal digits.
std::string UnpredictableId();

}  // namespace portable
