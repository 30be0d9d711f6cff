/*
 * Joins two 32-bit draws from the random device and pads with zeros, so that every id has exactly
 * sixteen digits.
 */
#include "platform/portable/system/unpredictable_id.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace portable {

std::string UnpredictableId() {
  static std::random_device device;
  const std::uint64_t value = (std::uint64_t{device()} << 32) | device();
  char id[UNPREDICTABLE_ID_DIGITS + 1];
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(value));
  return id;
}

}  // namespace portable
