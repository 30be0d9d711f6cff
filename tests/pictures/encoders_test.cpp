// Each encoder's output read back by a decoder that is not ours (libpng's and giflib's readers),
// into memory sinks; and each encoder against a sink that fills up.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/graph.h"
#include "pictures/bmp_writer.h"
#include "pictures/gif_loop_encoder.h"
#include "pictures/html_page_encoder.h"
#include "pictures/memory_sink.h"
#include "pictures/png_encoder.h"
#include "pictures/webp_loop_encoder.h"

namespace {

// 5 x 3, an odd width; a few of the 256 entries used, in no order, the last one included.
// Entry i is red i, green 255 - i, blue 7i: every entry differs in red and in green.
IndexedPicture OddPicture() {
  IndexedPicture picture;
  picture.width = 5;
  picture.height = 3;
  picture.indexes = {3, 200, 17, 255, 0, 200, 3, 3, 99, 1, 0, 255, 128, 17, 42};
  for (int i = 0; i < 256; ++i) {
    picture.colors.push_back(
        {static_cast<BYTE>(7 * i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0});
  }
  return picture;
}

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// What pixel (x, y) shows after `ticks` timer ticks: entry i shows the red of entry i + ticks and
// the green of entry i - ticks, both modulo 256, and its own blue.
Rgb ShownAfter(const IndexedPicture& picture, int x, int y, int ticks) {
  const int i = picture.Row(y)[x];
  return {picture.colors[(i + ticks) % 256].rgbRed,
          picture.colors[(i - ticks + 256 * 4) % 256].rgbGreen, picture.colors[i].rgbBlue};
}

struct GifReader {
  const std::vector<unsigned char>& bytes;
  std::size_t at = 0;
  static int Read(GifFileType* gif, GifByteType* into, int size) {
    auto& reader = *static_cast<GifReader*>(gif->UserData);
    const auto n = static_cast<int>(std::min<std::size_t>(size, reader.bytes.size() - reader.at));
    std::memcpy(into, reader.bytes.data() + reader.at, n);
    reader.at += n;
    return n;
  }
};

}  // namespace

TEST(Encoders, PngIsThePaletteAndIndexesAsTheyAre) {
  const IndexedPicture picture = OddPicture();
  MemorySink sink;
  ASSERT_TRUE(EncodePng(picture, sink));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, sink.bytes.data(), sink.bytes.size()))
      << image.message;
  EXPECT_EQ(image.width, 5u);
  EXPECT_EQ(image.height, 3u);
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP) << "a paletted PNG";
  EXPECT_EQ(image.colormap_entries, 256u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const png_byte* p = &rgb[3 * (y * 5 + x)];
      EXPECT_EQ((Rgb{p[0], p[1], p[2]}), ShownAfter(picture, x, y, 0)) << x << "," << y;
    }
  }
}

TEST(Encoders, GifIsTheLoopOfTheCyclingColours) {
  const IndexedPicture picture = OddPicture();
  MemorySink sink;
  ASSERT_TRUE(EncodeCyclingGif(picture, sink));

  GifReader reader{sink.bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, GifReader::Read, &error);
  ASSERT_NE(gif, nullptr) << GifErrorString(error);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  EXPECT_EQ(gif->SWidth, 5);
  EXPECT_EQ(gif->SHeight, 3);
  ASSERT_EQ(gif->ImageCount, 128);
  for (int frame = 0; frame < gif->ImageCount; ++frame) {
    const SavedImage& image = gif->SavedImages[frame];
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, frame, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, 2) << frame;
    ASSERT_NE(image.ImageDesc.ColorMap, nullptr) << "every frame brings its own colours";
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        const GifColorType c = image.ImageDesc.ColorMap->Colors[image.RasterBits[y * 5 + x]];
        ASSERT_EQ((Rgb{c.Red, c.Green, c.Blue}), ShownAfter(picture, x, y, 2 * frame))
            << "frame " << frame << " at " << x << "," << y;
      }
    }
  }
  // The blocks before the first frame are kept with it.
  const SavedImage& first = gif->SavedImages[0];
  bool loops = false;
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = first.ExtensionBlocks[i];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
      const ExtensionBlock& count = first.ExtensionBlocks[i + 1];
      loops =
          count.ByteCount == 3 && count.Bytes[0] == 1 && count.Bytes[1] == 0 && count.Bytes[2] == 0;
    }
  }
  EXPECT_TRUE(loops) << "a loop for ever";
  DGifCloseFile(gif, &error);
}

// The renderer's BMP files are the viewer's, byte for byte.
TEST(Encoders, BmpOfThePictureIsTheWritersFileOfTheImage) {
  const IndexedPicture picture = OddPicture();
  Graph image;
  image.Initialize(8, picture.width, picture.height);
  Palette palette(256);
  for (int i = 0; i < 256; ++i) palette.Set(i, picture.colors[i]);
  image.SetPalette(palette);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) image.SetPixel(x, y, picture.Row(y)[x]);
  }
  MemorySink fromImage, fromPicture;
  ASSERT_TRUE(BmpWriter().Encode(image, fromImage));
  ASSERT_TRUE(EncodeBmp(picture, fromPicture));
  EXPECT_EQ(fromPicture.bytes.size(), 1078u + 3u * 8u);
  EXPECT_EQ(fromPicture.bytes, fromImage.bytes);
}

TEST(Encoders, ASinkThatFillsUpFailsTheEncoding) {
  struct Case {
    const char* format;
    PictureEncoder encode;
  };
  const IndexedPicture picture = OddPicture();
  for (const Case& c :
       {Case{"BMP", EncodeBmp}, Case{"PNG", EncodePng}, Case{"GIF", EncodeCyclingGif},
        Case{"WebP", EncodeCyclingWebp}, Case{"page", EncodeCyclingPage}}) {
    MemorySink whole;
    ASSERT_TRUE(c.encode(picture, whole)) << c.format;
    for (const std::size_t room :
         {std::size_t{0}, std::size_t{10}, whole.bytes.size() / 2, whole.bytes.size() - 1}) {
      MemorySink full;
      full.room = room;
      EXPECT_FALSE(c.encode(picture, full)) << c.format << " with room for " << room;
    }
  }
}
