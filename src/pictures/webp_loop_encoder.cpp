#include "pictures/webp_loop_encoder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "pictures/cycling_loop.h"
#include "pictures/webp_handles.h"

namespace {

// Each frame is its own lossless still picture, the frames encoded side by side on every core,
// and the loop is put together from them by libwebp's muxer. A frame after the first holds only
// the rectangle that changed since the frame before, so a step that changes a few pixels costs a
// few bytes; every frame stays a frame of its own, also one that changes nothing.

using FrameColors = std::array<std::uint32_t, 256>;  // opaque ARGB of each palette index
constexpr std::uint32_t CLEAR = 0;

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

// libwebp asks this now and then while it encodes a frame; 0 makes it give up. A frame can take
// long, so a stopped sink is heard within it rather than at the write after the whole loop.
int GoOn(int, const WebPPicture* picture) {
  return static_cast<StopCheck*>(picture->user_data)->GoOn();
}

bool MakeConfig(WebPConfig& config) {
  if (!WebPConfigInit(&config)) return false;
  config.lossless = 1;
  config.exact = 1;
  // libwebp's own default effort: method 5 saves 14 % of the bytes at three times the time (a
  // finer map of entropy codes), lower quality costs bytes for little time.
  config.quality = 75;
  config.method = 4;
  return WebPValidateConfig(&config) != 0;
}

struct EncodedFrame {
  Rect rect;
  WebPMemoryWriter bytes;

  EncodedFrame() { WebPMemoryWriterInit(&bytes); }
  ~EncodedFrame() { WebPMemoryWriterClear(&bytes); }
  EncodedFrame(const EncodedFrame&) = delete;
  EncodedFrame& operator=(const EncodedFrame&) = delete;
};

// The frame's rectangle in its colours; with `before`, the colours of the frame before, a pixel
// that keeps its colour is clear, which blended over that frame leaves it as it is and costs
// next to nothing.
bool EncodeFrame(const IndexedPicture& picture, const FrameColors& colors,
                 const FrameColors* before, const WebPConfig& config, StopCheck& check,
                 EncodedFrame& frame) {
  const Rect& rect = frame.rect;
  WebpPicture still;
  still.use_argb = 1;
  still.width = rect.right - rect.left;
  still.height = rect.bottom - rect.top;
  still.progress_hook = GoOn;
  still.user_data = &check;
  still.writer = WebPMemoryWrite;
  still.custom_ptr = &frame.bytes;
  if (!WebPPictureAlloc(&still)) return false;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const std::uint8_t* index = picture.Row(y) + rect.left;
    std::uint32_t* pixel = still.argb + static_cast<std::size_t>(y - rect.top) * still.argb_stride;
    for (int x = 0; x < still.width; ++x) {
      const std::uint32_t color = colors[index[x]];
      pixel[x] = before != nullptr && (*before)[index[x]] == color ? CLEAR : color;
    }
  }
  return WebPEncode(&config, &still) != 0;
}

int WorkerCount(const IndexedPicture& picture) {
  const std::size_t perWorker =
      static_cast<std::size_t>(picture.width) * picture.height * BYTES_A_PIXEL_AT_WORK;
  const auto affordable = static_cast<unsigned>(
      std::clamp<std::size_t>(WORK_MEMORY_BUDGET / perWorker, 1, LOOP_FRAMES));
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, affordable));
}

bool EncodeFrames(const IndexedPicture& picture, PictureSink& sink,
                  std::vector<EncodedFrame>& frames) {
  WebPConfig config;
  if (!MakeConfig(config)) return false;
  const std::vector<FrameColors> colors = LoopColors(picture);
  frames[0].rect = {0, 0, picture.width, picture.height};
  for (int f = 1; f < LOOP_FRAMES; ++f) {
    frames[f].rect = ChangedRect(picture, colors[f - 1], colors[f]);
  }

  StopCheck check(sink);
  std::atomic<int> next = 0;
  auto work = [&] {
    for (int f = next++; f < LOOP_FRAMES && !check.Stopped(); f = next++) {
      const FrameColors* before = f > 0 ? &colors[f - 1] : nullptr;
      if (!EncodeFrame(picture, colors[f], before, config, check, frames[f])) check.Stop();
    }
  };
  std::vector<std::jthread> workers(WorkerCount(picture) - 1);
  for (std::jthread& worker : workers) worker = std::jthread(work);
  work();
  for (std::jthread& worker : workers) worker.join();
  return !check.Stopped();
}

bool Assemble(const IndexedPicture& picture, const std::vector<EncodedFrame>& frames,
              WebpBytes& data) {
  const WebpMux mux(WebPMuxNew());
  if (!mux) return false;
  for (const EncodedFrame& encoded : frames) {
    WebPMuxFrameInfo frame{};
    frame.bitstream = {encoded.bytes.mem, encoded.bytes.size};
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

}  // namespace

bool EncodeCyclingWebp(const IndexedPicture& picture, PictureSink& sink) {
  std::vector<EncodedFrame> frames(LOOP_FRAMES);
  WebpBytes data;
  return EncodeFrames(picture, sink, frames) && Assemble(picture, frames, data) &&
         sink.Write(data.bytes, data.size);
}
