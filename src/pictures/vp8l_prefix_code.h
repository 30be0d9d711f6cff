// One prefix code of a lossless WebP bitstream (RFC 9649, "Decoding of prefix codes"): read from
// a bitstream to decode its symbols, or made for the counts of the symbols to write.
#pragma once

#include <cstdint>
#include <vector>

#include "pictures/vp8l_bits.h"

class Vp8lPrefixCode {
 public:
  // The code as the bitstream describes it, for an alphabet of `alphabetSize` symbols; false
  // when the description is cut short or is no complete code.
  bool Read(Vp8lBitReader& reader, int alphabetSize);
  bool Decode(Vp8lBitReader& reader, int& symbol) const;

  // The shortest code for symbols seen `counts[s]` times, no code longer than 15 bits.
  static Vp8lPrefixCode For(const std::vector<std::uint32_t>& counts);
  // Its description, as Read takes it.
  void Describe(Vp8lBitWriter& writer) const;
  void Put(Vp8lBitWriter& writer, int symbol) const;

 private:
  bool Take(std::vector<std::uint8_t> codeLengths);

  std::vector<std::uint8_t> lengths;  // of each symbol; 0: not in the code
  std::vector<int> symbols;           // those in the code, shortest first, then by value
  int countOfLength[16] = {};
  std::vector<std::uint32_t> codes;  // of each symbol, its first bit lowest, as written
};
