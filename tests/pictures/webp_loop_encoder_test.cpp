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

// Odd entries all one grey, so that odd indexes never change (a step moves red and green by two
// entries); even entries in runs of equal red and green of random lengths, so that steps change
// more or fewer of the even indexes.
std::vector<RGBQUAD> RunsOnEvenEntries(std::mt19937& random) {
  std::vector<RGBQUAD> colors(256, RGBQUAD{9, 9, 9, 0});
  BYTE red = 0, green = 0;
  int redRun = 0, greenRun = 0;
  for (int i = 0; i < 256; i += 2) {
    if (redRun-- <= 0) {
      red = static_cast<BYTE>(random() % 256);
      redRun = static_cast<int>(random() % 5);
    }
    if (greenRun-- <= 0) {
      green = static_cast<BYTE>(random() % 256);
      greenRun = static_cast<int>(random() % 5);
    }
    colors[i] = {static_cast<BYTE>(i), green, red, 0};
  }
  return colors;
}

struct FrameWays {
  int changingMuchOnItsOwn = 0;   // of the frames changing at least 45 % of the pixels
  int changingLittleAsWhole = 0;  // of the others
};

// Which frames of the loop are the whole picture and which only their changed rectangle.
FrameWays WaysOf(const IndexedPicture& picture, const std::vector<unsigned char>& file) {
  const WebPData data{file.data(), file.size()};
  WebPDemuxer* demux = WebPDemux(&data);
  FrameWays ways;
  WebPIterator frame;
  if (demux == nullptr || !WebPDemuxGetFrame(demux, 1, &frame)) return ways;
  for (int f = 0; f == 0 || WebPDemuxNextFrame(&frame); ++f) {
    if (f == 0) continue;
    const std::vector<Rgb> before = Expected(picture, 2 * f - 2), now = Expected(picture, 2 * f);
    std::size_t changed = 0;
    for (const std::uint8_t index : picture.indexes) changed += !(before[index] == now[index]);
    const bool whole = frame.width == picture.width && frame.height == picture.height;
    if (changed >= 0.45 * static_cast<double>(picture.indexes.size())) {
      ways.changingMuchOnItsOwn += !whole;
    } else {
      ways.changingLittleAsWhole += whole;
    }
  }
  WebPDemuxReleaseIterator(&frame);
  WebPDemuxDelete(demux);
  return ways;
}

// Each frame is the smaller of the whole picture and its changed rectangle: the frames that change
// little tell the encoder which of those that change much are likely smaller on their own. On
// the left the even indexes change; the right never does, so a frame of its own is narrower.
TEST(WebpLoopEncoder, EachFrameTheSmallerWay) {
  std::mt19937 random(9);
  const std::vector<RGBQUAD> colors = RunsOnEvenEntries(random);
  auto even = [](int index) { return index * 2 % 256; };
  // Noise of eight colours: some frames changing much are smaller on their own.
  const IndexedPicture noise = Picture(64, 32, colors, [&](int i) {
    return i % 64 < 40 ? even(static_cast<int>(random() % 8))
                       : static_cast<int>(random() % 16) * 2 + 1;
  });
  // Diagonal stripes, which the whole image codes as a copy of the row above: some frames
  // changing little are smaller as the whole image.
  const IndexedPicture stripes =
      Picture(64, 32, colors, [&](int i) { return i % 64 < 40 ? even((i % 64 + i / 64) % 8) : 1; });

  MemorySink noiseLoop, stripesLoop;
  ASSERT_TRUE(EncodeCyclingWebp(noise, noiseLoop));
  ASSERT_TRUE(EncodeCyclingWebp(stripes, stripesLoop));
  ExpectTheLoop(noise, noiseLoop.bytes);
  ExpectTheLoop(stripes, stripesLoop.bytes);
  EXPECT_GT(WaysOf(noise, noiseLoop.bytes).changingMuchOnItsOwn, 0);
  EXPECT_GT(WaysOf(stripes, stripesLoop.bytes).changingLittleAsWhole, 0);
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
