#include "pictures/webp_loop_encoder.h"

#include <gtest/gtest.h>
#include <webp/demux.h>

#include <functional>
#include <random>
#include <vector>

#include "pictures/memory_sink.h"

namespace {

constexpr int FRAMES = 128;
constexpr int FRAME_MS = 20;

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// A palette black but for one red entry (100) and one green entry (196), each blue its own, so
// that most steps leave a picture exactly as it was and a few change only some of its pixels.
std::vector<RGBQUAD> FewChanges() {
  std::vector<RGBQUAD> colors(256);
  for (int i = 0; i < 256; ++i) colors[i].rgbBlue = static_cast<BYTE>(i);
  colors[100].rgbRed = 255;
  colors[196].rgbGreen = 200;
  return colors;
}

IndexedPicture Picture(int width, int height, std::vector<RGBQUAD> colors,
                       const std::function<int(int)>& indexOfPixel) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.colors = std::move(colors);
  for (int i = 0; i < width * height; ++i) {
    picture.indexes.push_back(static_cast<std::uint8_t>(indexOfPixel(i)));
  }
  return picture;
}

IndexedPicture Picture(int width, int height, std::vector<RGBQUAD> colors, int indexStep) {
  return Picture(width, height, std::move(colors), [=](int i) { return (i * indexStep) & 0xFF; });
}

// The colour of each index after `ticks` timer ticks: the red of entry index + ticks, the green
// of entry index - ticks, its own blue.
std::vector<Rgb> Expected(const IndexedPicture& picture, int ticks) {
  std::vector<Rgb> colors;
  for (int index = 0; index < 256; ++index) {
    colors.push_back({picture.colors[(index + ticks) % 256].rgbRed,
                      picture.colors[((index - ticks) % 256 + 256) % 256].rgbGreen,
                      picture.colors[index].rgbBlue});
  }
  return colors;
}

// Decodes the loop through libwebp's demuxer and animation decoder and checks every frame.
void ExpectTheLoop(const IndexedPicture& picture, const std::vector<unsigned char>& file) {
  const WebPData data{file.data(), file.size()};
  WebPDemuxer* demux = WebPDemux(&data);
  ASSERT_NE(demux, nullptr);
  EXPECT_EQ(WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT), static_cast<std::uint32_t>(FRAMES));
  EXPECT_EQ(WebPDemuxGetI(demux, WEBP_FF_LOOP_COUNT), 0u);
  WebPIterator frame;
  ASSERT_TRUE(WebPDemuxGetFrame(demux, 1, &frame));
  int frames = 0;
  do {
    EXPECT_EQ(frame.duration, FRAME_MS) << "frame " << frames;
    ++frames;
  } while (WebPDemuxNextFrame(&frame));
  EXPECT_EQ(frames, FRAMES);
  WebPDemuxReleaseIterator(&frame);
  WebPDemuxDelete(demux);

  WebPAnimDecoderOptions options;
  ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  ASSERT_NE(decoder, nullptr);
  for (int f = 0; f < FRAMES; ++f) {
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;
    ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) << "frame " << f;
    EXPECT_EQ(timestamp, (f + 1) * FRAME_MS);  // when the frame ends
    const std::vector<Rgb> expected = Expected(picture, 2 * f);
    int wrong = 0;
    for (int p = 0; p < picture.width * picture.height; ++p) {
      const std::uint8_t* pixel = rgba + 4 * p;
      const Rgb shown{pixel[0], pixel[1], pixel[2]};
      if (!(shown == expected[picture.indexes[p]]) || pixel[3] != 255) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "frame " << f;
  }
  EXPECT_FALSE(WebPAnimDecoderHasMoreFrames(decoder));
  WebPAnimDecoderDelete(decoder);
}

TEST(WebpLoopEncoder, EveryFrameItsOwnAndExact) {
  struct Case {
    const char* what;
    IndexedPicture picture;
  };
  std::vector<RGBQUAD> plain(256, RGBQUAD{40, 50, 60, 0});
  std::vector<RGBQUAD> ramp(256);
  std::vector<RGBQUAD> repeated(256);  // four colours over and over: frames of equal entries
  for (int i = 0; i < 256; ++i) {
    ramp[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    repeated[i] = {static_cast<BYTE>(i % 4 * 60), static_cast<BYTE>(i % 2 * 200), 9, 0};
  }
  std::mt19937 random(26);
  auto noise = [&random](int indexes) {
    return [&random, indexes](int) { return static_cast<int>(random() % indexes); };
  };
  const Case cases[] = {
      // Every step changes every pixel.
      {"ramp", Picture(7, 3, ramp, 13)},
      // Most steps change nothing; the others change a few pixels each.
      {"few changes", Picture(16, 4, FewChanges(), 8)},
      {"one pixel", Picture(1, 1, FewChanges(), 0)},
      {"one pixel, every step a change", Picture(1, 1, ramp, 0)},
      // No step changes anything: the encoder would make it a still picture.
      {"still", Picture(5, 5, plain, 1)},
      // Pictures of up to 16 indexes, whose pixels a lossless WebP packs 8, 4 or 2 to one.
      {"two indexes", Picture(13, 5, ramp, noise(2))},
      {"two indexes far apart", Picture(9, 7, ramp, [](int i) { return i % 3 != 0 ? 7 : 200; })},
      {"four indexes", Picture(11, 3, ramp, noise(4))},
      {"sixteen indexes", Picture(31, 9, ramp, noise(16))},
      {"equal colours", Picture(17, 11, repeated, noise(256))},
      {"odd size, every index", Picture(33, 17, ramp, noise(256))},
      {"the largest export people make",
       Picture(1920, 1080, ramp, [](int i) { return (i % 1920 / 9 + i / 1920 / 7) % 256; })},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<unsigned char>> files;
    for (const auto encode : {EncodeCyclingWebp, EncodeCyclingWebpFrameByFrame}) {
      SCOPED_TRACE(testing::Message()
                   << c.what << (encode == EncodeCyclingWebp ? "" : ", frame by frame"));
      MemorySink sink;
      ASSERT_TRUE(encode(c.picture, sink));
      ExpectTheLoop(c.picture, sink.bytes);
      files.push_back(std::move(sink.bytes));
    }
    // At least the first frame is the index image's, not libwebp's still of the picture (which,
    // of one pixel, can be the same bits).
    if (c.picture.indexes.size() > 1) {
      EXPECT_NE(files[0], files[1]) << c.what << ": the index image was not used";
    }
  }
}

// A sink that takes everything, and answers a question (an empty write) with false once it has
// answered `answers` of them with true, as a stopped file does.
struct StoppingSink : PictureSink {
  int answers = -1;  // for ever
  int asked = 0;
  std::size_t written = 0;

  bool Write(const void*, std::size_t size) override {
    if (size > 0) {
      written += size;
      return true;
    }
    ++asked;
    return answers < 0 || asked <= answers;
  }
};

// The whole loop is written in one piece at its end, so only the questions asked while a frame is
// encoded can stop it before that.
TEST(WebpLoopEncoder, AStopIsHeardWithinTheFirstFrame) {
  const IndexedPicture picture = Picture(64, 64, FewChanges(), 3);
  StoppingSink whole;
  ASSERT_TRUE(EncodeCyclingWebp(picture, whole));
  ASSERT_GT(whole.asked, 128) << "asked while every frame is encoded";

  StoppingSink stopped;
  stopped.answers = 1;
  EXPECT_FALSE(EncodeCyclingWebp(picture, stopped));
  EXPECT_EQ(stopped.written, 0u);
  EXPECT_LT(stopped.asked, whole.asked / 128) << "gave up at once, not after the loop";
}

}  // namespace
