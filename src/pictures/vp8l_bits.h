// The bits of a lossless WebP bitstream: values are packed least significant bit first, from the
// first byte on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Vp8lBitReader {
 public:
  Vp8lBitReader(const std::uint8_t* data, std::size_t size) : data(data), bits(size * 8) {}

  // The next `count` bits (at most 24); past the end, false and no value.
  bool Read(int count, std::uint32_t& value);
  std::size_t Position() const { return at; }

 private:
  const std::uint8_t* data;
  std::size_t bits;
  std::size_t at = 0;
};

class Vp8lBitWriter {
 public:
  // The low `count` bits of `value` (at most 24).
  void Put(std::uint32_t value, int count);
  // The bits of `data` from bit `from` to its end, after those put so far.
  void PutBitsOf(const std::vector<std::uint8_t>& data, std::size_t from);
  // The bytes so far, the last one filled up with zero bits.
  std::vector<std::uint8_t> Finish();

 private:
  std::vector<std::uint8_t> bytes;
  std::uint64_t pending = 0;  // bits not yet in `bytes`, the first in the lowest place
  int pendingCount = 0;
};
