/*
 * Decodes UTF-8 one sequence at a time, giving one character for each.
 */
#include "platform/portable/display/key_characters.h"

namespace portable {

std::vector<unsigned> AnsiCharacters(const char* utf8) {
  std::vector<unsigned> characters;
  for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0;) {
    const int length = *p < 0x80 ? 1 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : 4;
    // The bytes C3 A9 keep 3 from the first, then 3 << 6 | 0x29 gives 0xE9.
    unsigned code = length == 1 ? *p : *p & (0x7Fu >> length);
    int read = 1;
    for (; read < length && (p[read] & 0xC0) == 0x80; ++read) code = code << 6 | (p[read] & 0x3F);
    characters.push_back(read == length && code <= 0xFF ? code : '?');
    p += read;
  }
  return characters;
}

}  // namespace portable
