/*
 * Builds temporary names from a hash of the picture's name and a random id, and recognises them
 * again by length, prefix and digits.
 */
#include "pictures/temporary_name.h"

#include <cstdint>
#include <cstdio>

#include "pictures/unpredictable_id.h"

namespace {

// FNV-1a: cheap, and stable across builds and systems, which the names must be.
std::uint32_t NameHash(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    // Through unsigned char, so that bytes above 127 hash alike whether char is signed or not.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string TemporaryPrefix(const std::string& pictureName) {
  char prefix[sizeof ".tintflux-12345678-"];
  // Padding to eight digits keeps every prefix at 19 characters, which fills the array with its
  // ending zero.
  std::snprintf(prefix, sizeof prefix, ".tintflux-%08lx-",
                static_cast<unsigned long>(NameHash(pictureName)));
  return prefix;
}

std::string NewTemporaryName(const std::string& pictureName) {
  return TemporaryPrefix(pictureName) + UnpredictableId();
}

bool IsTemporaryName(const std::string& entry, const std::string& prefix) {
  // With a 19-character prefix only 35-character names pass, so the loop below checks exactly
  // sixteen digits.
  if (entry.size() != prefix.size() + UNPREDICTABLE_ID_DIGITS) return false;
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
    if (!IsLowerHexDigit(entry[i])) return false;
  }
  return true;
}
