/*
 * Splits a lossless WebP bitstream of an index image once, then rebuilds it under other colours
 * without coding the pixels again. Read checks the container and header, decodes the palette if
 * the stream starts with one, and records which index each entry stands for and the bit where the
 * untouched remainder begins. Write puts out a fresh header and a palette with one colour per
 * recorded entry, then copies the bits from there on.
 */
#include "pictures/recolorable_index_image.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "pictures/vp8l_bits.h"
#include "pictures/vp8l_prefix_code.h"

namespace {

constexpr std::uint32_t SIGNATURE = 0x2f;
constexpr int HEADER_BITS = 8 + 14 + 14 + 1 + 3;
constexpr std::uint32_t COLOR_INDEXING = 3;
// Up to 16 entries, the decoder packs several pixels into one; a palette put before libwebp's
// own transforms must leave the image as wide as they expect.
constexpr int FEWEST_UNPACKED_ENTRIES = 17;
constexpr int LITERALS = 256, LENGTH_PREFIXES = 24, DISTANCE_PREFIXES = 40;

// Where a backward reference's distance code points, as (x, y) back from the pixel.
constexpr int PLANE_CODES = 120;
constexpr int PLANE[PLANE_CODES][2] = {
    {0, 1},  {1, 0},  {1, 1},  {-1, 1}, {0, 2},  {2, 0},  {1, 2},  {-1, 2}, {2, 1},  {-2, 1},
    {2, 2},  {-2, 2}, {0, 3},  {3, 0},  {1, 3},  {-1, 3}, {3, 1},  {-3, 1}, {2, 3},  {-2, 3},
    {3, 2},  {-3, 2}, {0, 4},  {4, 0},  {1, 4},  {-1, 4}, {4, 1},  {-4, 1}, {3, 3},  {-3, 3},
    {2, 4},  {-2, 4}, {4, 2},  {-4, 2}, {0, 5},  {3, 4},  {-3, 4}, {4, 3},  {-4, 3}, {5, 0},
    {1, 5},  {-1, 5}, {5, 1},  {-5, 1}, {2, 5},  {-2, 5}, {5, 2},  {-5, 2}, {4, 4},  {-4, 4},
    {3, 5},  {-3, 5}, {5, 3},  {-5, 3}, {0, 6},  {6, 0},  {1, 6},  {-1, 6}, {6, 1},  {-6, 1},
    {2, 6},  {-2, 6}, {6, 2},  {-6, 2}, {4, 5},  {-4, 5}, {5, 4},  {-5, 4}, {3, 6},  {-3, 6},
    {6, 3},  {-6, 3}, {0, 7},  {7, 0},  {1, 7},  {-1, 7}, {5, 5},  {-5, 5}, {7, 1},  {-7, 1},
    {4, 6},  {-4, 6}, {6, 4},  {-6, 4}, {2, 7},  {-2, 7}, {7, 2},  {-7, 2}, {3, 7},  {-3, 7},
    {7, 3},  {-7, 3}, {5, 6},  {-5, 6}, {6, 5},  {-6, 5}, {8, 0},  {4, 7},  {-4, 7}, {7, 4},
    {-7, 4}, {8, 1},  {8, 2},  {6, 6},  {-6, 6}, {8, 3},  {5, 7},  {-5, 7}, {7, 5},  {-7, 5},
    {8, 4},  {6, 7},  {-6, 7}, {7, 6},  {-7, 6}, {8, 5},  {7, 7},  {-7, 7}, {8, 6},  {8, 7},
};

std::uint32_t Little32(const std::uint8_t* bytes) {
  // The top byte is widened first, because as an int a value of 0x80 or more would be shifted into
  // the sign bit.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// A length or distance from its prefix symbol and extra bits.
bool PrefixedValue(Vp8lBitReader& reader, int symbol, std::uint32_t& value) {
  if (symbol < 4) {
    value = static_cast<std::uint32_t>(symbol) + 1;
    return true;
  }
  // Symbol 7, for example, has 2 extra bits and a base of 3 << 2 = 12, so it covers the values 13
  // to 16.
  const int extraBits = (symbol - 2) >> 1;
  std::uint32_t extra = 0;
  if (!reader.Read(extraBits, extra)) return false;
  value = ((2u + (symbol & 1)) << extraBits) + extra + 1;
  return true;
}

// A coded image without meta prefix codes, as a transform's data is: `count` pixels of rows
// `width` wide.
bool ReadCodedImage(Vp8lBitReader& reader, std::size_t width, std::size_t count,
                    std::vector<std::uint32_t>& pixels) {
  std::uint32_t cached = 0, cacheBits = 0;
  if (!reader.Read(1, cached)) return false;
  if (cached != 0 && (!reader.Read(4, cacheBits) || cacheBits < 1 || cacheBits > 11)) {
    return false;
  }
  // Without a cache the vector is empty, which adds nothing to the green alphabet and turns off
  // the store in keep. With 10 bits it has 1024 slots, and the green alphabet grows from 280 to
  // 1304 symbols.
  std::vector<std::uint32_t> cache(cached != 0 ? std::size_t{1} << cacheBits : 0);
  const int alphabets[] = {LITERALS + LENGTH_PREFIXES + static_cast<int>(cache.size()), LITERALS,
                           LITERALS, LITERALS, DISTANCE_PREFIXES};
  Vp8lPrefixCode green, red, blue, alpha, distance;
  Vp8lPrefixCode* codes[] = {&green, &red, &blue, &alpha, &distance};
  for (int c = 0; c < 5; ++c) {
    if (!codes[c]->Read(reader, alphabets[c])) return false;
  }
  // Literal, copied and cached pixels all go through here, so that the cache stays in step with
  // the encoder's. The slot is the top cacheBits bits of the product, taken modulo 2^32.
  auto keep = [&](std::uint32_t argb) {
    pixels.push_back(argb);
    if (!cache.empty()) cache[(0x1e35a7bdu * argb) >> (32 - cacheBits)] = argb;
  };
  pixels.clear();
  while (pixels.size() < count) {
    int g = 0;
    if (!green.Decode(reader, g)) return false;
    if (g < LITERALS) {
      int r = 0, b = 0, a = 0;
      if (!red.Decode(reader, r) || !blue.Decode(reader, b) || !alpha.Decode(reader, a)) {
        return false;
      }
      keep(static_cast<std::uint32_t>(a) << 24 | r << 16 | g << 8 | b);
    } else if (g < LITERALS + LENGTH_PREFIXES) {
      std::uint32_t length = 0, code = 0;
      int symbol = 0;
      if (!PrefixedValue(reader, g - LITERALS, length) || !distance.Decode(reader, symbol) ||
          !PrefixedValue(reader, symbol, code)) {
        return false;
      }
      // Codes above 120 are plain distances, 121 meaning the pixel just before. For the others
      // this subtraction wraps round or gives 0, and the result is replaced below.
      std::size_t back = code - PLANE_CODES;
      if (code <= PLANE_CODES) {
        // With rows 10 wide, code 1 is (0, 1), 10 pixels back, and code 4 is (-1, 1), 9 back. In a
        // narrow row this can come to zero or less, hence the floor of 1.
        const long plane = PLANE[code - 1][0] + PLANE[code - 1][1] * static_cast<long>(width);
        back = static_cast<std::size_t>(std::max(plane, 1L));
      }
      // A copy may not start before the first pixel or run past count; the loop condition keeps
      // the subtraction from wrapping.
      if (back > pixels.size() || length > count - pixels.size()) return false;
      // One pixel at a time, since a copy may read what it has just written: back 1 with length 5
      // repeats the last pixel five times.
      for (std::uint32_t i = 0; i < length; ++i) keep(pixels[pixels.size() - back]);
    } else {
      keep(cache[g - LITERALS - LENGTH_PREFIXES]);
    }
  }
  return true;
}

// Each channel of each pixel after the first less the one before, as palettes are coded.
std::vector<std::uint32_t> Differences(const std::vector<std::uint32_t>& colors) {
  std::vector<std::uint32_t> differences(colors.size());
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const std::uint32_t before = i > 0 ? colors[i - 1] : 0;
    std::uint32_t difference = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      difference |= (((colors[i] >> shift) - (before >> shift)) & 0xffu) << shift;
    }
    differences[i] = difference;
  }
  return differences;
}

// Undoes Differences in place: entry i - 1 already holds its full colour when entry i is added to
// it. Masking each channel stops carries, so 0x05 plus 0xfe gives 0x03 and leaves the next channel
// alone.
std::vector<std::uint32_t> Sums(std::vector<std::uint32_t> differences) {
  for (std::size_t i = 1; i < differences.size(); ++i) {
    std::uint32_t sum = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      sum |= (((differences[i] >> shift) + (differences[i - 1] >> shift)) & 0xffu) << shift;
    }
    differences[i] = sum;
  }
  return differences;
}

// One row of pixels as a coded image of literals alone, each channel its own code.
void WriteCodedRow(Vp8lBitWriter& writer, const std::vector<std::uint32_t>& pixels) {
  const int shifts[] = {8, 16, 0, 24};  // green, red, blue, alpha: the order of the codes
  std::vector<Vp8lPrefixCode> codes;
  writer.Put(0, 1);  // no colour cache
  for (const int shift : shifts) {
    std::vector<std::uint32_t> counts(shift == 8 ? LITERALS + LENGTH_PREFIXES : LITERALS, 0);
    for (const std::uint32_t pixel : pixels) ++counts[pixel >> shift & 0xff];
    codes.push_back(Vp8lPrefixCode::For(counts));
    codes.back().Describe(writer);
  }
  // The row has no distances, but a reader expects five codes, so a code of one symbol fills the
  // place.
  Vp8lPrefixCode::For(std::vector<std::uint32_t>(DISTANCE_PREFIXES, 0)).Describe(writer);
  for (const std::uint32_t pixel : pixels) {
    for (int c = 0; c < 4; ++c) codes[c].Put(writer, static_cast<int>(pixel >> shifts[c] & 0xff));
  }
}

}  // namespace

std::optional<RecolorableIndexImage> RecolorableIndexImage::Read(const std::uint8_t* file,
                                                                 std::size_t size, int indexCount) {
  // A file of one "VP8L" chunk, as libwebp writes a lossless picture without metadata.
  constexpr std::size_t CHUNK_START = 20;
  if (size < CHUNK_START || std::memcmp(file, "RIFF", 4) != 0 ||
      std::memcmp(file + 8, "WEBPVP8L", 8) != 0 || Little32(file + 16) > size - CHUNK_START) {
    return std::nullopt;
  }
  RecolorableIndexImage image;
  image.bitstream.assign(file + CHUNK_START, file + CHUNK_START + Little32(file + 16));
  Vp8lBitReader reader(image.bitstream.data(), image.bitstream.size());
  std::uint32_t signature = 0, alpha = 0, version = 0, transform = 0, type = 0;
  if (!reader.Read(8, signature) || signature != SIGNATURE || !reader.Read(14, image.width) ||
      !reader.Read(14, image.height) || !reader.Read(1, alpha) || !reader.Read(3, version) ||
      version != 0 || !reader.Read(1, transform)) {
    return std::nullopt;
  }
  ++image.width;
  ++image.height;
  if (transform == 0 || !reader.Read(2, type) || type != COLOR_INDEXING) {
    // The stream codes the indexes themselves, so entry i stands for index i. The rest starts at
    // the transform bit just read, so libwebp's own transforms follow the added palette. An
    // indexCount of 5 still gets 17 entries; more than 256 would not fit the 8-bit entry count.
    image.rest = HEADER_BITS;
    image.entryIndexes.resize(std::max(indexCount, FEWEST_UNPACKED_ENTRIES));
    std::iota(image.entryIndexes.begin(), image.entryIndexes.end(), 0);
    return image;
  }
  std::uint32_t entries = 0;
  std::vector<std::uint32_t> palette;
  if (!reader.Read(8, entries) || !ReadCodedImage(reader, entries + 1, entries + 1, palette)) {
    return std::nullopt;
  }
  for (const std::uint32_t color : Sums(palette)) {
    // Each colour must have the form 0xff00gg00 with a green below indexCount; otherwise it names
    // no index and cannot be recoloured.
    if ((color & 0xffff00ffu) != 0xff000000u || static_cast<int>(color >> 8 & 0xff) >= indexCount) {
      return std::nullopt;
    }
    image.entryIndexes.push_back(static_cast<std::uint8_t>(color >> 8));
  }
  image.rest = reader.Position();
  return image;
}

std::vector<std::uint8_t> RecolorableIndexImage::Write(const IndexColors& colors) const {
  Vp8lBitWriter writer;
  writer.Put(SIGNATURE, 8);
  writer.Put(width - 1, 14);
  writer.Put(height - 1, 14);
  writer.Put(0, 1);  // every colour opaque
  writer.Put(0, 3);
  writer.Put(1, 1);
  writer.Put(COLOR_INDEXING, 2);
  // As many entries as Read recorded, so that a decoder packs pixels the way the copied bits
  // expect.
  writer.Put(static_cast<std::uint32_t>(entryIndexes.size() - 1), 8);
  std::vector<std::uint32_t> palette;
  for (const std::uint8_t index : entryIndexes) palette.push_back(colors[index]);
  WriteCodedRow(writer, Differences(palette));
  writer.PutBitsOf(bitstream, rest);
  return writer.Finish();
}
