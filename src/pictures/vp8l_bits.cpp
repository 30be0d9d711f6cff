/*
 * Both directions keep a bit position that need not fall on a byte boundary. The writer gathers
 * bits in pending and moves whole bytes out, so fewer than 8 wait there between calls, and Finish
 * has to come last to release them.
 */
#include "pictures/vp8l_bits.h"

#include <utility>

bool Vp8lBitReader::Read(int count, std::uint32_t& value) {
  if (bits - at < static_cast<std::size_t>(count)) return false;
  value = 0;
  for (int i = 0; i < count; ++i, ++at) {
    value |= static_cast<std::uint32_t>(data[at >> 3] >> (at & 7) & 1) << i;
  }
  return true;
}

void Vp8lBitWriter::Put(std::uint32_t value, int count) {
  pending |= static_cast<std::uint64_t>(value & ((1u << count) - 1)) << pendingCount;
  pendingCount += count;
  while (pendingCount >= 8) {
    bytes.push_back(static_cast<std::uint8_t>(pending));
    pending >>= 8;
    pendingCount -= 8;
  }
}

void Vp8lBitWriter::PutBitsOf(const std::vector<std::uint8_t>& data, std::size_t from) {
  std::size_t byte = from >> 3;
  if (byte >= data.size()) return;
  const int skipped = static_cast<int>(from & 7);
  // The rest of a partly used byte goes through Put, after which the source is at a byte boundary.
  Put(data[byte++] >> skipped, 8 - skipped);
  bytes.reserve(bytes.size() + data.size() - byte + 1);
  if (pendingCount == 0) {
    bytes.insert(bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(byte), data.end());
    return;
  }
  // Whole bytes, each split across two bytes of the output.
  const int shift = pendingCount;
  auto carry = static_cast<std::uint8_t>(pending);
  for (; byte < data.size(); ++byte) {
    // With 3 bits waiting, the byte's low 5 bits complete this one and its top 3 wait for the
    // next.
    bytes.push_back(static_cast<std::uint8_t>(carry | data[byte] << shift));
    carry = static_cast<std::uint8_t>(data[byte] >> (8 - shift));
  }
  pending = carry;
}

std::vector<std::uint8_t> Vp8lBitWriter::Finish() {
  if (pendingCount > 0) bytes.push_back(static_cast<std::uint8_t>(pending));
  pending = 0;
  pendingCount = 0;
  return std::move(bytes);
}
