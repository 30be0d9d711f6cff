#include "command_line/escaped_argument.h"

#include <cstdio>

namespace {

// The length of the printable UTF-8 character that starts `text` (2 to 4 bytes), or 0 if the
// bytes there are no such character: malformed, overlong, a surrogate or a C1 control.
std::size_t PrintableUtf8Length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid = code >= smallest[length] && code <= 0x10FFFF &&
                     !(code >= 0xD800 && code <= 0xDFFF) && !(code >= 0x80 && code <= 0x9F);
  return valid ? length : 0;
}

void AppendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default: {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    }
  }
}

}  // namespace

std::string EscapedArgument(std::string_view argument) {
  std::string out;
  out.reserve(argument.size());
  while (!argument.empty()) {
    const auto byte = static_cast<unsigned char>(argument[0]);
    std::size_t length = 1;
    if (byte >= 0x20 && byte < 0x7F) {
      out += argument[0];
    } else if (byte >= 0x80 && (length = PrintableUtf8Length(argument)) > 0) {
      out += argument.substr(0, length);
    } else {
      length = 1;
      AppendEscape(out, byte);
    }
    argument.remove_prefix(length);
  }
  return out;
}
