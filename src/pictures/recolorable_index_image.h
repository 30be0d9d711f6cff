// A lossless WebP bitstream of an index image that can be written again under any palette for
// the cost of the palette alone.
//
// libwebp is given the index image as pixels 0xff000000 | index << 8, one colour an index. A
// lossless bitstream of a picture of few colours is a colour-indexing transform (its palette,
// itself a small coded image) before the rest, which codes each pixel's place in that palette.
// Written again, the palette holds the colours of a frame instead, each entry the colour of the
// index it stood for, and the rest is the same bits; where libwebp chose to code the pixels
// themselves, a palette of the frame's colours is put before the rest, and the decoder looks the
// index, the pixel's green, up in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

using IndexColors = std::array<std::uint32_t, 256>;  // the ARGB colour of each index

class RecolorableIndexImage {
 public:
  // libwebp's lossless file of an index image whose indexes are below `indexCount`; nothing when
  // it is not one whose palette can be found and told apart.
  static std::optional<RecolorableIndexImage> Read(const std::uint8_t* file, std::size_t size,
                                                   int indexCount);

  // The bitstream (a "VP8L" chunk's contents) of the image in these colours.
  std::vector<std::uint8_t> Write(const IndexColors& colors) const;

 private:
  RecolorableIndexImage() = default;

  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> entryIndexes;  // the index each palette entry stands for, in order
  std::vector<std::uint8_t> bitstream;     // libwebp's
  std::size_t rest = 0;                    // the bit of it where the palette's bits end
};
