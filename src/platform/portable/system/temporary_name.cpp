/*
 * Builds and recognises the names of temporaries. A name is a fixed start, a hash of the picture's
 * file name and a random id, so the prefix can be worked out again from the picture alone. The two
 * checks test the same layout, one against a known prefix and one against any hash.
 */
#include "platform/portable/system/temporary_name.h"

#include <cstdint>
#include <cstdio>

#include "platform/portable/system/unpredictable_id.h"

namespace portable {

namespace {

constexpr const char* START = ".tintflux-";
constexpr std::size_t START_LENGTH = 10;
constexpr std::size_t HASH_DIGITS = 8;

// FNV-1a: cheap, and stable across builds and systems, which the names must be.
std::uint32_t NameHash(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // change the hash between systems.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// The range must lie within the text; both callers compare the length first.
bool AllLowerHexDigits(const std::string& text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i) {
    const char c = text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string TemporaryPrefix(const std::string& pictureName) {
  // The sample text only sizes the buffer: 10 + 8 + 1 characters and the terminator make 20.
  char prefix[sizeof ".tintflux-12345678-"];
  std::snprintf(prefix, sizeof prefix, "%s%08lx-", START,
                static_cast<unsigned long>(NameHash(pictureName)));
  return prefix;
}

std::string NewTemporaryName(const std::string& pictureName) {
  return TemporaryPrefix(pictureName) + UnpredictableId();
}

bool IsTemporaryName(const std::string& entry, const std::string& prefix) {
  return entry.size() == prefix.size() + UNPREDICTABLE_ID_DIGITS &&
         entry.compare(0, prefix.size(), prefix) == 0 &&
         AllLowerHexDigits(entry, prefix.size(), UNPREDICTABLE_ID_DIGITS);
}

bool IsAnyTemporaryName(const std::string& entry) {
  const std::size_t prefixLength = START_LENGTH + HASH_DIGITS + 1;
  return entry.size() == prefixLength + UNPREDICTABLE_ID_DIGITS &&
         entry.compare(0, START_LENGTH, START) == 0 &&
         AllLowerHexDigits(entry, START_LENGTH, HASH_DIGITS) && entry[prefixLength - 1] == '-' &&
         AllLowerHexDigits(entry, prefixLength, UNPREDICTABLE_ID_DIGITS);
}

}  // namespace portable
