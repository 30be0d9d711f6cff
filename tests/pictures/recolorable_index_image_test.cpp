/*
 * Random and patterned index images are coded losslessly by libwebp, taken apart by
 * RecolorableIndexImage::Read and written again with other colours. libwebp's decoder then reads
 * each result, and every pixel is compared with the colour of its index, so the code under test
 * never judges its own output. The second test starts from a file that Read accepts and damages
 * one part of it at a time, or understates the index count, and expects no image.
 */
#include "pictures/recolorable_index_image.h"

#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

// Indexes are row by row from the top, width * height of them: pixel (x, y) is at y * width + x.
struct IndexImage {
  int width, height;
  std::vector<std::uint8_t> indexes;
};

// Calls indexAt once a pixel in row order, so a seeded generator gives the same image on every
// run. Results must be 0 to 255, since they are cut to a byte.
IndexImage Make(int width, int height, const std::function<int(int, int)>& indexAt) {
  IndexImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      image.indexes.push_back(static_cast<std::uint8_t>(indexAt(x, y)));
  }
  return image;
}

// libwebp's lossless file of the image as the loop encoder gives it: each index its green.
std::vector<std::uint8_t> Encode(const IndexImage& image, int method, int quality) {
  WebPConfig config;
  EXPECT_TRUE(WebPConfigInit(&config));
  config.lossless = 1;
  config.exact = 1;
  config.method = method;
  config.quality = static_cast<float>(quality);
  WebPPicture picture;
  WebPPictureInit(&picture);
  // Must be set before WebPPictureAlloc, which otherwise allocates YUV planes and leaves argb
  // without memory.
  picture.use_argb = 1;
  picture.width = image.width;
  picture.height = image.height;
  EXPECT_TRUE(WebPPictureAlloc(&picture));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Rows are argb_stride apart, which need not be the width. Index 200 becomes the opaque
      // 0xff00c800.
      picture.argb[y * picture.argb_stride + x] =
          0xff000000u | std::uint32_t{image.indexes[y * image.width + x]} << 8;
    }
  }
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  EXPECT_TRUE(WebPEncode(&config, &picture));
  // Copied out here because WebPMemoryWriterClear frees the writer's memory.
  std::vector<std::uint8_t> file(writer.mem, writer.mem + writer.size);
  WebPMemoryWriterClear(&writer);
  WebPPictureFree(&picture);
  return file;
}

// Whether libwebp's own bitstream starts with a palette: the first transform, right after the
// 40 bits of its header, is transform 3.
bool StartsWithPalette(const std::vector<std::uint8_t>& file) {
  // 12 bytes of RIFF header and 8 of chunk header come before the bitstream, whose own header
  // takes 5 more. Bits are read lowest first: bit 0 says that a transform follows, bits 1 and 2
  // give its type, so a palette ends the byte in binary 111.
  const std::uint8_t bits = file[20 + 5];
  return (bits & 1) != 0 && (bits >> 1 & 3) == 3;
}

// One more than the highest index, not the number of different ones: a single pixel of index 200
// gives 201.
int CountOfIndexes(const IndexImage& image) {
  int count = 0;
  for (const std::uint8_t index : image.indexes) count = std::max(count, index + 1);
  return count;
}

// The number of pixels the bitstream does not show in the colours of their index.
int WrongPixels(const IndexImage& image, const std::vector<std::uint8_t>& bitstream,
                const IndexColors& colors) {
  int width = 0, height = 0;
  std::uint8_t* bgra = WebPDecodeBGRA(bitstream.data(), bitstream.size(), &width, &height);
  // A failed decode or another size gives -1, which no count of pixels can equal, so the
  // comparison with 0 fails.
  if (bgra == nullptr || width != image.width || height != image.height) {
    WebPFree(bgra);
    return -1;
  }
  int wrong = 0;
  for (std::size_t p = 0; p < image.indexes.size(); ++p) {
    // Puts the bytes B, G, R, A together as 0xAARRGGBB, the form of the palettes below. Alpha is
    // widened before its shift because 255 << 24 does not fit an int.
    const std::uint32_t shown = bgra[4 * p] | bgra[4 * p + 1] << 8 | bgra[4 * p + 2] << 16 |
                                static_cast<std::uint32_t>(bgra[4 * p + 3]) << 24;
    if (shown != colors[image.indexes[p]]) ++wrong;
  }
  WebPFree(bgra);
  return wrong;
}

TEST(RecolorableIndexImage, EveryPixelInItsIndexsColourUnderAnyPalette) {
  std::mt19937 random(26);
  auto noise = [&](int indexes) {
    return [&random, indexes](int, int) {
      return static_cast<int>(random() % static_cast<unsigned>(indexes));
    };
  };
  struct Case {
    const char* what;
    IndexImage image;
  };
  // The ramp divides by 558, which is 319 + 239, the largest x + y, so its last pixel reaches
  // index 255.
  const Case cases[] = {
      {"one pixel", Make(1, 1, [](int, int) { return 0; })},
      {"one pixel, a high index", Make(1, 1, [](int, int) { return 200; })},
      // Up to 16 entries the decoder packs 8, 4 or 2 pixels into one; odd widths end mid-pack.
      {"two indexes", Make(13, 7, noise(2))},
      {"two far apart", Make(9, 5, [](int x, int y) { return (x + y) % 2 != 0 ? 3 : 250; })},
      {"four indexes", Make(11, 3, noise(4))},
      {"five indexes", Make(7, 9, noise(5))},
      {"sixteen indexes", Make(33, 17, noise(16))},
      {"seventeen indexes", Make(33, 17, noise(17))},
      {"noise of every index", Make(64, 48, noise(256))},
      {"bands", Make(320, 240, [](int x, int y) { return (x / 7 + y / 5) % 256; })},
      {"a smooth ramp", Make(320, 240, [](int x, int y) { return (x + y) * 255 / 558; })},
      {"rings", Make(97, 61, [](int x, int y) { return (x * x + y * y) / 16 % 256; })},
  };
  // Palettes of distinct colours, of one colour for all, and of a few colours many times over.
  std::vector<IndexColors> palettes(3);
  for (int i = 0; i < 256; ++i) {
    palettes[0][i] = 0xff000000u | static_cast<std::uint32_t>(random() & 0xffffff);
    palettes[1][i] = 0xff102030u;
    palettes[2][i] = 0xff000000u | (i % 3 == 0 ? 0xff0000u : i % 3 == 1 ? 0x00ff00u : 0u);
  }
  bool sawPalette = false, sawPixels = false;
  for (const Case& c : cases) {
    for (const auto& [method, quality] : {std::pair{0, 0}, {4, 75}, {6, 100}}) {
      SCOPED_TRACE(testing::Message() << c.what << ", method " << method);
      const std::vector<std::uint8_t> file = Encode(c.image, method, quality);
      (StartsWithPalette(file) ? sawPalette : sawPixels) = true;
      // Read once and written once for each palette, so a Write that changed the image would spoil
      // the next one.
      const auto image =
          RecolorableIndexImage::Read(file.data(), file.size(), CountOfIndexes(c.image));
      ASSERT_TRUE(image.has_value());
      for (const IndexColors& colors : palettes) {
        EXPECT_EQ(WrongPixels(c.image, image->Write(colors), colors), 0);
      }
    }
  }
  // Both ways libwebp codes an index image were met: its own palette, and the pixels themselves.
  EXPECT_TRUE(sawPalette);
  // Without these two checks the test could pass with one of the ways never tried.
  EXPECT_TRUE(sawPixels);
}

TEST(RecolorableIndexImage, NothingFromFilesItCannotTakeApart) {
  std::mt19937 random(26);
  const IndexImage image = Make(40, 30, [&](int, int) { return static_cast<int>(random() % 16); });
  const std::vector<std::uint8_t> file = Encode(image, 4, 75);
  ASSERT_TRUE(StartsWithPalette(file));
  // The undamaged file must be readable, or the refusals below would prove nothing about the
  // damage.
  ASSERT_TRUE(RecolorableIndexImage::Read(file.data(), file.size(), 16).has_value());

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int indexCount;
  };
  std::vector<std::uint8_t> lossy(file);
  // The chunk's four-letter tag follows "RIFF", the file size and "WEBP", hence offset 12.
  std::copy_n("VP8 ", 4, lossy.begin() + 12);
  std::vector<std::uint8_t> notRiff(file);
  notRiff[0] = 'X';
  std::vector<std::uint8_t> unsigned_(file);
  // Offset 20 is the first byte of the bitstream, where a lossless one has 0x2f.
  unsigned_[20] = 0x2e;
  std::vector<std::uint8_t> cut(file.begin(), file.begin() + 30);  // within the palette
  std::vector<std::uint8_t> longer(file);
  // The chunk size is little-endian at offsets 16 to 19, so one more in its second byte adds 256.
  longer[17] += 1;  // a chunk 256 bytes longer than the file
  const Case cases[] = {
      {"a lossy chunk", lossy, 16},
      {"no RIFF file", notRiff, 16},
      {"no lossless signature", unsigned_, 16},
      {"cut within the palette", cut, 16},
      {"a chunk past the end", longer, 16},
      {"entries standing for indexes the picture does not have", file, 8},
      {"empty", {}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(RecolorableIndexImage::Read(c.bytes.data(), c.bytes.size(), c.indexCount));
  }
}

}  // namespace
