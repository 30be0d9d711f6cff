/*
 * Builds, reads and writes the canonical prefix codes of a lossless WebP bitstream. A code is
 * fixed by its lengths alone: For derives them from symbol counts through HuffmanLengths, Read
 * parses them from a stream, and both hand them to Take, which fills the tables that Decode and
 * Put work from. Describe writes the lengths in a form Read parses. Outside the simple form the
 * lengths are themselves coded by a second Vp8lPrefixCode, so Read and Describe both use the class
 * on itself.
 */
#include "pictures/vp8l_prefix_code.h"

#include <algorithm>
#include <array>
#include <queue>
#include <utility>

namespace {

constexpr int MAX_LENGTH = 15;
constexpr int CODE_LENGTH_SYMBOLS = 19;
constexpr int MAX_CODE_LENGTH_LENGTH = 7;  // written in 3 bits
constexpr std::array<int, CODE_LENGTH_SYMBOLS> CODE_LENGTH_ORDER = {
    17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int REPEAT_PREVIOUS = 16, FEW_ZEROS = 17, MANY_ZEROS = 18;

// The lengths of a Huffman code for the counts, none longer than `limit`: where the tree grows
// too deep, the counts are evened out until it does not.
std::vector<std::uint8_t> HuffmanLengths(std::vector<std::uint32_t> counts, int limit) {
  std::vector<std::uint8_t> lengths(counts.size(), 0);
  const auto used = std::count_if(counts.begin(), counts.end(), [](auto c) { return c > 0; });
  if (used == 1) {
    lengths[std::find_if(counts.begin(), counts.end(), [](auto c) { return c > 0; }) -
            counts.begin()] = 1;
  }
  if (used <= 1) return lengths;
  for (;;) {
    // Nodes: the symbols, then the joins; a join's children point to it.
    std::vector<int> parent(counts.size(), -1);
    using Node = std::pair<std::uint64_t, int>;  // weight, node
    // Smallest weight first, and equal weights by node number, so the same counts give the same
    // lengths.
    std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
    for (std::size_t s = 0; s < counts.size(); ++s) {
      if (counts[s] > 0) queue.emplace(counts[s], static_cast<int>(s));
    }
    while (queue.size() > 1) {
      const Node a = queue.top();
      queue.pop();
      const Node b = queue.top();
      queue.pop();
      const int join = static_cast<int>(parent.size());
      parent.push_back(-1);
      parent[a.second] = parent[b.second] = join;
      queue.emplace(a.first + b.first, join);
    }
    int deepest = 0;
    for (std::size_t s = 0; s < counts.size(); ++s) {
      if (counts[s] == 0) continue;
      int depth = 0;
      for (int node = static_cast<int>(s); parent[node] >= 0; node = parent[node]) ++depth;
      lengths[s] = static_cast<std::uint8_t>(depth);
      deepest = std::max(deepest, depth);
    }
    if (deepest <= limit) return lengths;
    // Halving narrows the gap between counts while the added 1 keeps a used symbol above zero:
    // 1000 and 1 become 501 and 1. Repeated, the used counts settle at 1 or 2, which gives a
    // nearly balanced tree.
    for (std::uint32_t& count : counts) {
      if (count > 0) count = count / 2 + 1;
    }
  }
}

}  // namespace

// Takes over the lengths and rebuilds the tables from them; false when they do not form a complete
// code. No length may exceed MAX_LENGTH.
bool Vp8lPrefixCode::Take(std::vector<std::uint8_t> codeLengths) {
  lengths = std::move(codeLengths);
  symbols.clear();
  std::fill(std::begin(countOfLength), std::end(countOfLength), 0);
  for (const std::uint8_t length : lengths) ++countOfLength[length];
  // Symbols are sorted by length and then by number, the order in which canonical codes are given
  // out and Decode looks them up.
  for (int length = 1; length <= MAX_LENGTH; ++length) {
    for (std::size_t s = 0; s < lengths.size(); ++s) {
      if (lengths[s] == length) symbols.push_back(static_cast<int>(s));
    }
  }
  codes.assign(lengths.size(), 0);
  if (symbols.size() == 1) return true;  // a code of one symbol takes no bits
  // Canonical codes, shortest first; the code must be complete.
  std::uint32_t next = 0;
  int length = 1;
  for (const int s : symbols) {
    // Lengths 1, 2, 2 give the codes 0, 10 and 11: next goes from 1 to 2 on reaching length 2 and
    // ends at 4 = 1 << 2, which is complete. A next that outgrows its length means too many short
    // codes.
    for (; length < lengths[s]; ++length) next <<= 1;
    if (next >> length != 0) return false;
    std::uint32_t reversed = 0;
    // The stream is filled from the lowest bit, while Decode takes a code's highest bit first, so
    // codes are stored reversed: 10 is kept as 01.
    for (int bit = 0; bit < length; ++bit) reversed |= (next >> bit & 1) << (length - 1 - bit);
    codes[s] = reversed;
    ++next;
  }
  return !symbols.empty() && next == 1u << length;
}

bool Vp8lPrefixCode::Read(Vp8lBitReader& reader, int alphabetSize) {
  std::vector<std::uint8_t> codeLengths(alphabetSize, 0);
  std::uint32_t simple = 0;
  if (!reader.Read(1, simple)) return false;
  if (simple != 0) {
    std::uint32_t two = 0, wide = 0, first = 0;
    if (!reader.Read(1, two) || !reader.Read(1, wide) || !reader.Read(wide != 0 ? 8 : 1, first) ||
        first >= static_cast<std::uint32_t>(alphabetSize)) {
      return false;
    }
    codeLengths[first] = 1;
    if (two != 0) {
      std::uint32_t second = 0;
      if (!reader.Read(8, second) || second >= static_cast<std::uint32_t>(alphabetSize)) {
        return false;
      }
      codeLengths[second] = 1;
    }
    return Take(std::move(codeLengths));
  }

  std::uint32_t count = 0;
  if (!reader.Read(4, count)) return false;
  std::vector<std::uint8_t> lengthLengths(CODE_LENGTH_SYMBOLS, 0);
  // At most 15 + 4 = 19 lengths, so the order table is never overrun; those not sent stay 0.
  for (std::uint32_t i = 0; i < count + 4; ++i) {
    std::uint32_t length = 0;
    if (!reader.Read(3, length)) return false;
    lengthLengths[CODE_LENGTH_ORDER[i]] = static_cast<std::uint8_t>(length);
  }
  Vp8lPrefixCode lengthCode;
  if (!lengthCode.Take(std::move(lengthLengths))) return false;

  std::uint32_t limited = 0;
  int maxSymbols = alphabetSize;
  if (!reader.Read(1, limited)) return false;
  if (limited != 0) {
    std::uint32_t widthCode = 0, value = 0;
    if (!reader.Read(3, widthCode) || !reader.Read(2 + 2 * static_cast<int>(widthCode), value)) {
      return false;
    }
    // This limits the tokens read, not the symbols: a repeat counts once, and symbols not reached
    // keep length 0.
    maxSymbols = 2 + static_cast<int>(value);
    if (maxSymbols > alphabetSize) return false;
  }
  int previous = 8;
  for (int s = 0; s < alphabetSize && maxSymbols-- > 0;) {
    int symbol = 0;
    if (!lengthCode.Decode(reader, symbol)) return false;
    if (symbol < REPEAT_PREVIOUS) {
      codeLengths[s++] = static_cast<std::uint8_t>(symbol);
      if (symbol != 0) previous = symbol;
      continue;
    }
    const int extraBits[] = {2, 3, 7};
    const int least[] = {3, 3, 11};
    std::uint32_t extra = 0;
    if (!reader.Read(extraBits[symbol - REPEAT_PREVIOUS], extra)) return false;
    // MANY_ZEROS with extra 5, for example, stands for 11 + 5 = 16 zeros.
    const int repeat = least[symbol - REPEAT_PREVIOUS] + static_cast<int>(extra);
    if (s + repeat > alphabetSize) return false;
    std::fill_n(codeLengths.begin() + s, repeat, symbol == REPEAT_PREVIOUS ? previous : 0);
    s += repeat;
  }
  return Take(std::move(codeLengths));
}

bool Vp8lPrefixCode::Decode(Vp8lBitReader& reader, int& symbol) const {
  if (symbols.size() == 1) {
    symbol = symbols[0];
    return true;
  }
  int code = 0, first = 0, index = 0;  // canonical decoding, the first bit the highest
  for (int length = 1; length <= MAX_LENGTH; ++length) {
    std::uint32_t bit = 0;
    if (!reader.Read(1, bit)) return false;
    code |= static_cast<int>(bit);
    const int count = countOfLength[length];
    // Here first is the lowest code of this length and index its place in symbols. With lengths 1,
    // 2, 2, the bits 1, 0 miss at length 1, then code and first are both 2 and symbols[1] is
    // found.
    if (code - first < count) {
      symbol = symbols[index + code - first];
      return true;
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return false;
}

Vp8lPrefixCode Vp8lPrefixCode::For(const std::vector<std::uint32_t>& counts) {
  Vp8lPrefixCode code;
  std::vector<std::uint32_t> seen = counts;
  // An unused alphabet still needs a code that can be described, so symbol 0 is given one.
  if (std::all_of(seen.begin(), seen.end(), [](auto c) { return c == 0; })) seen[0] = 1;
  code.Take(HuffmanLengths(std::move(seen), MAX_LENGTH));
  return code;
}

void Vp8lPrefixCode::Describe(Vp8lBitWriter& writer) const {
  // Two symbols both have length 1 and stand in rising order, so back() is the larger; it must fit
  // the 8 bits it is written in.
  if (symbols.size() <= 2 && symbols.back() < 256) {
    // The simple form: one or two symbols, the first in 1 bit when it is 0 or 1.
    writer.Put(1, 1);
    writer.Put(static_cast<std::uint32_t>(symbols.size() - 1), 1);
    const bool wide = symbols[0] > 1;
    writer.Put(wide, 1);
    writer.Put(static_cast<std::uint32_t>(symbols[0]), wide ? 8 : 1);
    if (symbols.size() == 2) writer.Put(static_cast<std::uint32_t>(symbols[1]), 8);
    return;
  }
  // The lengths, runs of zeros shortened, coded by a code of their own.
  struct Token {
    int symbol;
    std::uint32_t extra;
    int extraBits;
  };
  std::vector<Token> tokens;
  for (std::size_t s = 0; s < lengths.size();) {
    std::size_t run = 1;
    while (s + run < lengths.size() && lengths[s + run] == lengths[s]) ++run;
    // Nonzero lengths go out one by one, so REPEAT_PREVIOUS is never written.
    if (lengths[s] != 0 || run < 3) {
      tokens.push_back({lengths[s], 0, 0});
      ++s;
    } else if (run < 11) {
      tokens.push_back({FEW_ZEROS, static_cast<std::uint32_t>(run - 3), 3});
      s += run;
    } else {
      // The limit is 11 plus the largest 7-bit extra, 127. A run of 150 becomes 138 and then 12.
      run = std::min<std::size_t>(run, 138);
      tokens.push_back({MANY_ZEROS, static_cast<std::uint32_t>(run - 11), 7});
      s += run;
    }
  }
  std::vector<std::uint32_t> tokenCounts(CODE_LENGTH_SYMBOLS, 0);
  for (const Token& token : tokens) ++tokenCounts[token.symbol];
  Vp8lPrefixCode lengthCode;
  lengthCode.Take(HuffmanLengths(tokenCounts, MAX_CODE_LENGTH_LENGTH));
  // Trailing zero lengths are dropped, but the count is stored less 4, so at least four are
  // written.
  int written = CODE_LENGTH_SYMBOLS;
  while (written > 4 && lengthCode.lengths[CODE_LENGTH_ORDER[written - 1]] == 0) --written;
  writer.Put(0, 1);
  writer.Put(static_cast<std::uint32_t>(written - 4), 4);
  for (int i = 0; i < written; ++i) writer.Put(lengthCode.lengths[CODE_LENGTH_ORDER[i]], 3);
  writer.Put(0, 1);  // every symbol's length follows
  for (const Token& token : tokens) {
    lengthCode.Put(writer, token.symbol);
    writer.Put(token.extra, token.extraBits);
  }
}

void Vp8lPrefixCode::Put(Vp8lBitWriter& writer, int symbol) const {
  // Decode takes no bits for a code of one symbol, so none may be written.
  if (symbols.size() > 1) writer.Put(codes[symbol], lengths[symbol]);
}
