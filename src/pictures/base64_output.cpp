/*
 * Put gathers bytes in threes across calls and turns each full group into four characters of
 * buffered text, which goes to the sink in large pieces. Finish must come last, as only it pads a
 * partial group and sends the remaining text.
 */
#include "pictures/base64_output.h"

namespace {

constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t FLUSH_AT = 1 << 16;

// Missing bytes count as zero bits: the single byte 0xFF gives the digits 63 and 48, so "/w==".
void Encode(const std::uint8_t* group, int count, std::string& text) {
  const std::uint32_t bits = std::uint32_t{group[0]} << 16 |
                             (count > 1 ? std::uint32_t{group[1]} << 8 : 0) |
                             (count > 2 ? group[2] : 0);
  text += DIGITS[bits >> 18 & 63];
  text += DIGITS[bits >> 12 & 63];
  text += count > 1 ? DIGITS[bits >> 6 & 63] : '=';
  text += count > 2 ? DIGITS[bits & 63] : '=';
}

}  // namespace

bool Base64Output::Put(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    pending[pendingCount++] = data[i];
    if (pendingCount == 3) {
      Encode(pending, 3, text);
      pendingCount = 0;
      if (text.size() >= FLUSH_AT && !Flush()) return false;
    }
  }
  return true;
}

bool Base64Output::Finish() {
  if (pendingCount > 0) Encode(pending, pendingCount, text);
  pendingCount = 0;
  return Flush();
}

bool Base64Output::Flush() {
  const bool written = sink.Write(text.data(), text.size());
  text.clear();
  return written;
}
