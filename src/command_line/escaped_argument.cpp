/*
 * Copies text piece by piece: printable ASCII and whole UTF-8 sequences pass unchanged, the rest
 * becomes escapes. A sequence is decoded and checked before it is copied. The backslash is escaped
 * too, so a typed \n differs from a real newline.
 */
#include "command_line/escaped_argument.h"

#include <cstdio>

namespace {

// The length of the well-formed UTF-8 sequence of a printable code point (U+00A0 and above, no
// surrogates) starting at `at`, or 0.
std::size_t PrintableSequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t point = 0;
  // C0 and C1 could only begin overlong ASCII, and F5 upwards would exceed U+10FFFF, so neither
  // counts as a lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    point = point << 6 | (byte(at + i) & 0x3F);
  }
  // Indexed by length, this rejects overlong forms: E0 80 AF decodes to 0x2F, below the 0x800 that
  // three bytes require.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < smallest[length] || point > 0x10FFFF) return 0;
  if (point >= 0xD800 && point <= 0xDFFF) return 0;
  return point >= 0xA0 ? length : 0;  // U+0080 ... U+009F are the C1 controls
}

}  // namespace

std::string EscapedArgument(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
      ++i;
    } else if (const std::size_t length = c >= 0x80 ? PrintableSequenceLength(text, i) : 0) {
      shown.append(text.substr(i, length));
      i += length;
    } else {
      switch (c) {
        case '\\':
          shown += "\\\\";
          break;
        case '\n':
          shown += "\\n";
          break;
        case '\r':
          shown += "\\r";
          break;
        case '\t':
          shown += "\\t";
          break;
        default: {
          char escape[5];
          std::snprintf(escape, sizeof escape, "\\x%02x", c);
          shown += escape;
        }
      }
      // Only one byte is consumed, so what follows a bad lead is examined afresh: E2 28 becomes
      // \xe2 and then a plain parenthesis.
      ++i;
    }
  }
  return shown;
}
