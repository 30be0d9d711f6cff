#include "pictures/webp_loop_encoder.h"

#include <webp/decode.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "pictures/cycling_loop.h"
#include "pictures/recolorable_index_image.h"
#include "pictures/webp_handles.h"

namespace {

// Every frame of a loop is the same index image under another palette. libwebp codes that image
// once, and any frame can be that code under the frame's palette
// (pictures/recolorable_index_image.h), which costs a palette's bytes and time. A frame can also be
// libwebp's own still picture of the smallest rectangle that changed, pixels that keep their colour
// clear and blended over the frame before: often fewer bytes than the whole image, for a frame's
// time. The frames that change less than a share of the picture are encoded so, side by side on
// every core with the index image; how many bytes they took tells which of the others are likely
// smaller so too, and a budget of those are encoded on their own after them. Each frame is then the
// smaller of its ways, and the loop is put together by libwebp's muxer. Every frame stays a frame
// of its own, also one that changes nothing.

using FrameColors = IndexColors;
constexpr std::uint32_t CLEAR = 0;

// A frame changing fewer pixels than this share of the picture is first encoded on its own.
// Measured on the 44 patterns: below it, such a frame is most often smaller than the whole index
// image; above it, less often, and it costs more time the more it changes.
constexpr double SHARE_CHANGED_FOR_THE_WHOLE_IMAGE = 0.45;

// A frame first taken as the whole image is encoded on its own too when the frames of their own
// say it would likely take at most this share of the whole image's bytes; and so again, from those
// too, which change more and tell of the rest better. Each costs a frame's time: the frames tried
// so hold no more pixels than this many pictures of the viewer's size, which at 1920 x 1080 is
// a few frames. Measured on the 44 patterns at 320 x 240: the loops 0.976 of the bytes without
// the tries for 1.4 times the time.
constexpr double SHARE_OF_THE_BYTES_TO_TRY = 0.75;
constexpr int ROUNDS_OF_TRIES = 2;
constexpr std::size_t PIXELS_TO_TRY = std::size_t{96} * 320 * 240;

// A worker's frame and libwebp's working copies of it take about this much a pixel; the workers
// are as many as the cores, but no more than this budget allows.
constexpr std::size_t BYTES_A_PIXEL_AT_WORK = 24;
constexpr std::size_t WORK_MEMORY_BUDGET = std::size_t{1} << 30;

std::vector<FrameColors> LoopColors(const IndexedPicture& picture) {
  std::vector<FrameColors> frames(LOOP_FRAMES);
  LoopPalette palette(picture);
  for (FrameColors& colors : frames) {
    colors.fill(0xff000000u);
    for (int i = 0; i < palette.Current().Count(); ++i) {
      RGBQUAD color{};
      palette.Current().Get(i, color);
      colors[i] = 0xff000000u | std::uint32_t{color.rgbRed} << 16 |
                  std::uint32_t{color.rgbGreen} << 8 | color.rgbBlue;
    }
    palette.NextFrame();
  }
  return frames;
}

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom just outside
};

// The smallest rectangle holding every pixel whose colour is not what it was in the frame
// before, its corner moved to even coordinates as a frame's place must be. When nothing changed
// it is the top-left pixel, which then stays as it was: a frame holds at least one.
Rect ChangedRect(const IndexedPicture& picture, const FrameColors& before, const FrameColors& now) {
  bool changed[256];
  for (int i = 0; i < 256; ++i) changed[i] = before[i] != now[i];
  Rect rect{picture.width, picture.height, 0, 0};
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.Row(y);
    int first = 0;
    while (first < picture.width && !changed[row[first]]) ++first;
    if (first == picture.width) continue;
    int last = picture.width - 1;
    while (!changed[row[last]]) --last;
    rect = {std::min(rect.left, first), std::min(rect.top, y), std::max(rect.right, last + 1),
            y + 1};
  }
  if (rect.right == 0) return {0, 0, 1, 1};
  rect.left &= ~1;
  rect.top &= ~1;
  return rect;
}

// How many pixels change colour from the frame before, for each frame (none at the first).
std::vector<std::size_t> ChangedPixels(const IndexedPicture& picture,
                                       const std::vector<FrameColors>& colors) {
  std::vector<std::size_t> pixelsOf(256, 0);
  for (const std::uint8_t index : picture.indexes) ++pixelsOf[index];
  std::vector<std::size_t> changed(LOOP_FRAMES, 0);
  for (int f = 1; f < LOOP_FRAMES; ++f) {
    for (int i = 0; i < 256; ++i) {
      if (colors[f][i] != colors[f - 1][i]) changed[f] += pixelsOf[i];
    }
  }
  return changed;
}

// Which frames are first taken as the whole index image under their palette: the first, and each
// that changes at least that share of the pixels.
std::vector<bool> WholeFrames(const IndexedPicture& picture,
                              const std::vector<std::size_t>& changed) {
  std::vector<bool> whole(LOOP_FRAMES, true);
  for (int f = 1; f < LOOP_FRAMES; ++f) {
    whole[f] = static_cast<double>(changed[f]) >=
               SHARE_CHANGED_FOR_THE_WHOLE_IMAGE * static_cast<double>(picture.indexes.size());
  }
  return whole;
}

// A picture's bytes of a frame of its own for so many changed pixels, as a straight line through
// the frames of their own that change the most: the bytes grow with the pixels that change, at a
// rate that is the picture's own, and a little slower than the line the more change.
class FrameBytesEstimate {
 public:
  // From (changed pixels, bytes) of frames of their own; nothing to say with fewer than two
  // different counts.
  explicit FrameBytesEstimate(std::vector<std::pair<double, double>> samples) {
    std::sort(samples.begin(), samples.end(), std::greater<>());
    samples.resize(std::min(samples.size(), SAMPLES));
    double meanX = 0, meanY = 0;
    for (const auto& [x, y] : samples) {
      meanX += x / static_cast<double>(samples.size());
      meanY += y / static_cast<double>(samples.size());
    }
    double spread = 0, together = 0;
    for (const auto& [x, y] : samples) {
      spread += (x - meanX) * (x - meanX);
      together += (x - meanX) * (y - meanY);
    }
    known = spread > 0;
    if (known) {
      slope = together / spread;
      atMean = meanY;
      mean = meanX;
    }
  }

  // How many bytes a frame of its own changing so many pixels likely saves against `bytes`.
  double LikelySaving(std::size_t changed, std::size_t bytes) const {
    if (!known) return 0;
    return static_cast<double>(bytes) - (atMean + slope * (static_cast<double>(changed) - mean));
  }

 private:
  static constexpr std::size_t SAMPLES = 16;
  bool known = false;
  double slope = 0, atMean = 0, mean = 0;
};

// Asks the sink, for every worker, whether to go on; once it says no, every worker hears it.
class StopCheck {
 public:
  explicit StopCheck(PictureSink& sink) : sink(sink) {}

  bool GoOn() {
    if (stopped) return false;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!sink.Write(nullptr, 0)) stopped = true;
    return !stopped;
  }
  void Stop() { stopped = true; }
  bool Stopped() const { return stopped; }

 private:
  PictureSink& sink;
  std::mutex mutex;
  std::atomic<bool> stopped = false;
};

// libwebp asks this now and then while it encodes; 0 makes it give up. A frame can take long, so
// a stopped sink is heard within it rather than at the write after the whole loop.
int GoOn(int, const WebPPicture* picture) {
  return static_cast<StopCheck*>(picture->user_data)->GoOn();
}

int Append(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
  auto& bytes = *static_cast<std::vector<std::uint8_t>*>(picture->custom_ptr);
  bytes.insert(bytes.end(), data, data + size);
  return 1;
}

// Lossless and exact. A frame of its own at libwebp's own default effort: method 5 would save 14 %
// of its bytes at three times the time (a finer map of entropy codes), lower quality costs bytes
// for little time. The index image, coded once for all the whole frames, at the next effort up.
constexpr int FRAME_METHOD = 4;
constexpr int INDEX_IMAGE_METHOD = 5;

bool MakeConfig(int method, WebPConfig& config) {
  if (!WebPConfigInit(&config)) return false;
  config.lossless = 1;
  config.exact = 1;
  config.quality = 75;
  config.method = method;
  return WebPValidateConfig(&config) != 0;
}

// A still picture of `width` x `height` pixels, each `pixelAt(x, y)`, into `file`.
template <typename PixelAt>
bool EncodeStill(int width, int height, const PixelAt& pixelAt, const WebPConfig& config,
                 StopCheck& check, std::vector<std::uint8_t>& file) {
  WebpPicture still;
  still.use_argb = 1;
  still.width = width;
  still.height = height;
  still.progress_hook = GoOn;
  still.user_data = &check;
  still.writer = Append;
  still.custom_ptr = &file;
  if (!WebPPictureAlloc(&still)) return false;
  for (int y = 0; y < height; ++y) {
    std::uint32_t* pixel = still.argb + static_cast<std::size_t>(y) * still.argb_stride;
    for (int x = 0; x < width; ++x) pixel[x] = pixelAt(x, y);
  }
  return WebPEncode(&config, &still) != 0;
}

struct EncodedFrame {
  Rect rect;
  std::vector<std::uint8_t> bytes;  // a still WebP file, or a lossless bitstream
};

// The frame's rectangle in its colours; with `before`, the colours of the frame before, a pixel
// that keeps its colour is clear, which blended over that frame leaves it as it is and costs
// next to nothing.
bool EncodeChange(const IndexedPicture& picture, const FrameColors& colors,
                  const FrameColors* before, const WebPConfig& config, StopCheck& check,
                  EncodedFrame& frame) {
  const Rect& rect = frame.rect;
  return EncodeStill(
      rect.right - rect.left, rect.bottom - rect.top,
      [&](int x, int y) {
        const std::uint8_t index = picture.Row(rect.top + y)[rect.left + x];
        const std::uint32_t color = colors[index];
        return before != nullptr && (*before)[index] == color ? CLEAR : color;
      },
      config, check, frame.bytes);
}

// The picture's indexes as libwebp codes them once for every whole frame.
std::optional<RecolorableIndexImage> EncodeIndexImage(const IndexedPicture& picture,
                                                      StopCheck& check) {
  std::vector<std::uint8_t> file;
  WebPConfig config;
  if (!MakeConfig(INDEX_IMAGE_METHOD, config) ||
      !EncodeStill(
          picture.width, picture.height,
          [&](int x, int y) { return 0xff000000u | std::uint32_t{picture.Row(y)[x]} << 8; }, config,
          check, file)) {
    check.Stop();
    return std::nullopt;
  }
  const int indexCount = 1 + *std::max_element(picture.indexes.begin(), picture.indexes.end());
  return RecolorableIndexImage::Read(file.data(), file.size(), indexCount);
}

// True when the bitstream decodes to exactly the picture in these colours: whether libwebp's
// code of the index image was told apart as expected.
bool ShowsThePicture(const IndexedPicture& picture, const std::vector<std::uint8_t>& bitstream,
                     const FrameColors& colors) {
  int width = 0, height = 0;
  std::uint8_t* argb = WebPDecodeBGRA(bitstream.data(), bitstream.size(), &width, &height);
  bool same = argb != nullptr && width == picture.width && height == picture.height;
  for (std::size_t p = 0; same && p < picture.indexes.size(); ++p) {
    const std::uint32_t color = colors[picture.indexes[p]];
    const std::uint8_t* pixel = argb + 4 * p;
    same = pixel[0] == (color & 0xff) && pixel[1] == (color >> 8 & 0xff) &&
           pixel[2] == (color >> 16 & 0xff) && pixel[3] == color >> 24;
  }
  WebPFree(argb);
  return same;
}

int WorkerCount(const IndexedPicture& picture) {
  const std::size_t perWorker =
      static_cast<std::size_t>(picture.width) * picture.height * BYTES_A_PIXEL_AT_WORK;
  const auto affordable = static_cast<unsigned>(
      std::clamp<std::size_t>(WORK_MEMORY_BUDGET / perWorker, 1, LOOP_FRAMES));
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, affordable));
}

// Runs task(0) ... task(count - 1) on the workers; false once a task failed or the sink stopped.
bool SideBySide(int count, int workers, StopCheck& check, const std::function<bool(int)>& task) {
  std::atomic<int> next = 0;
  auto work = [&] {
    for (int t = next++; t < count && !check.Stopped(); t = next++) {
      if (!task(t)) check.Stop();
    }
  };
  std::vector<std::jthread> others(std::clamp(workers, 1, std::max(count, 1)) - 1);
  for (std::jthread& worker : others) worker = std::jthread(work);
  work();
  for (std::jthread& worker : others) worker.join();
  return !check.Stopped();
}

std::vector<int> FramesWhere(const std::vector<bool>& whole, bool which) {
  std::vector<int> frames;
  for (int f = 0; f < LOOP_FRAMES; ++f) {
    if (whole[f] == which) frames.push_back(f);
  }
  return frames;
}

// Without `indexImageUsable`, as when libwebp's code of the index image is not what it is taken
// for.
bool EncodeFrames(const IndexedPicture& picture, PictureSink& sink, bool indexImageUsable,
                  std::vector<EncodedFrame>& frames) {
  WebPConfig config;
  if (!MakeConfig(FRAME_METHOD, config)) return false;
  const std::vector<FrameColors> colors = LoopColors(picture);
  const std::vector<std::size_t> changed = ChangedPixels(picture, colors);
  const std::vector<bool> whole = WholeFrames(picture, changed);
  const int workers = WorkerCount(picture);
  StopCheck check(sink);
  const Rect all{0, 0, picture.width, picture.height};
  for (EncodedFrame& frame : frames) frame.rect = all;
  auto onItsOwn = [&](int f, EncodedFrame& frame) {
    if (f > 0) frame.rect = ChangedRect(picture, colors[f - 1], colors[f]);
    return EncodeChange(picture, colors[f], f > 0 ? &colors[f - 1] : nullptr, config, check, frame);
  };

  // The index image first, as it takes the longest, beside the frames of their own.
  const std::vector<int> own = FramesWhere(whole, false);
  const int first = indexImageUsable ? 1 : 0;
  std::optional<RecolorableIndexImage> indexImage;
  if (!SideBySide(static_cast<int>(own.size()) + first, workers, check, [&](int t) {
        if (t >= first) return onItsOwn(own[t - first], frames[own[t - first]]);
        indexImage = EncodeIndexImage(picture, check);
        return !check.Stopped();
      })) {
    return false;
  }
  const std::vector<int> shared = FramesWhere(whole, true);  // the first among them
  if (indexImage) frames[0].bytes = indexImage->Write(colors[0]);
  if (!indexImage || !ShowsThePicture(picture, frames[0].bytes, colors[0])) {
    // The whole frames as libwebp's own stills too.
    frames[0].bytes.clear();
    return SideBySide(static_cast<int>(shared.size()), workers, check,
                      [&](int t) { return onItsOwn(shared[t], frames[shared[t]]); });
  }

  // Every frame but the first also as the whole image, and each the smaller way. The frames of
  // their own tell how small those that change more would be on their own: the likely smaller are
  // encoded on their own too, and those tell again of the rest.
  std::vector<EncodedFrame> recoloured(LOOP_FRAMES);
  for (int f = 1; f < LOOP_FRAMES; ++f) recoloured[f] = {all, indexImage->Write(colors[f])};
  std::vector<int> encoded = own;
  std::size_t triesLeft = PIXELS_TO_TRY / picture.indexes.size();
  for (int round = 0; round < ROUNDS_OF_TRIES && triesLeft > 0; ++round) {
    std::vector<std::pair<double, double>> samples;
    for (const int f : encoded) {
      samples.emplace_back(static_cast<double>(changed[f]),
                           static_cast<double>(frames[f].bytes.size()));
    }
    const FrameBytesEstimate estimate(std::move(samples));
    std::vector<std::pair<double, int>> savings;  // the likely largest first
    for (int f = 1; f < LOOP_FRAMES; ++f) {
      const std::size_t wholeBytes = recoloured[f].bytes.size();
      const double saving = estimate.LikelySaving(changed[f], wholeBytes);
      if (frames[f].bytes.empty() &&
          saving >= (1 - SHARE_OF_THE_BYTES_TO_TRY) * static_cast<double>(wholeBytes)) {
        savings.emplace_back(saving, f);
      }
    }
    std::sort(savings.begin(), savings.end(), std::greater<>());
    savings.resize(std::min(savings.size(), triesLeft));
    triesLeft -= savings.size();
    if (savings.empty()) break;
    if (!SideBySide(static_cast<int>(savings.size()), workers, check, [&](int t) {
          return onItsOwn(savings[t].second, frames[savings[t].second]);
        })) {
      return false;
    }
    for (const auto& [saving, f] : savings) encoded.push_back(f);
  }
  for (int f = 1; f < LOOP_FRAMES; ++f) {
    if (frames[f].bytes.empty() || recoloured[f].bytes.size() <= frames[f].bytes.size()) {
      std::swap(frames[f], recoloured[f]);
    }
  }
  return true;
}

bool Assemble(const IndexedPicture& picture, const std::vector<EncodedFrame>& frames,
              WebpBytes& data) {
  const WebpMux mux(WebPMuxNew());
  if (!mux) return false;
  for (const EncodedFrame& encoded : frames) {
    WebPMuxFrameInfo frame{};
    frame.bitstream = {encoded.bytes.data(), encoded.bytes.size()};
    frame.id = WEBP_CHUNK_ANMF;
    frame.x_offset = encoded.rect.left;
    frame.y_offset = encoded.rect.top;
    frame.duration = LOOP_FRAME_MILLISECONDS;
    frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
    frame.blend_method = WEBP_MUX_BLEND;
    if (WebPMuxPushFrame(mux.get(), &frame, 0) != WEBP_MUX_OK) return false;
  }
  const WebPMuxAnimParams loop{0xffffffffu, 0};  // a white background; for ever
  return WebPMuxSetAnimationParams(mux.get(), &loop) == WEBP_MUX_OK &&
         WebPMuxSetCanvasSize(mux.get(), picture.width, picture.height) == WEBP_MUX_OK &&
         WebPMuxAssemble(mux.get(), &data) == WEBP_MUX_OK;
}

bool EncodeLoop(const IndexedPicture& picture, PictureSink& sink, bool indexImageUsable) {
  std::vector<EncodedFrame> frames(LOOP_FRAMES);
  WebpBytes data;
  return EncodeFrames(picture, sink, indexImageUsable, frames) && Assemble(picture, frames, data) &&
         sink.Write(data.bytes, data.size);
}

}  // namespace

bool EncodeCyclingWebp(const IndexedPicture& picture, PictureSink& sink) {
  return EncodeLoop(picture, sink, true);
}

bool EncodeCyclingWebpFrameByFrame(const IndexedPicture& picture, PictureSink& sink) {
  return EncodeLoop(picture, sink, false);
}
