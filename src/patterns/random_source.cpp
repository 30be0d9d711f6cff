/*
 * A linear congruential generator on one shared 32-bit state: from seed 1, the first draw is
 * 2745024 >> 16 = 41.
 */
#include "patterns/random_source.h"

#include <cstdint>

namespace {

constexpr std::uint32_t START_SEED = 1;

std::uint32_t seed = START_SEED;

}  // namespace

int NextRandom() {
  seed = seed * 214013u + 2531011u;
  return static_cast<int>((seed >> 16) & 0x7FFF);
}

void ResetRandom() { seed = START_SEED; }
