#include "formats/webp_loop_writer.h"

#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/cycling_loop.h"
#include "formats/output_file.h"

namespace {

struct EncoderDeleter {
  void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};
using Encoder = std::unique_ptr<WebPAnimEncoder, EncoderDeleter>;

struct Picture : WebPPicture {
  Picture() { WebPPictureInit(this); }
  ~Picture() { WebPPictureFree(this); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
};

struct Data : WebPData {
  Data() { WebPDataInit(this); }
  ~Data() { WebPDataClear(this); }
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;
};

struct MuxDeleter {
  void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};
using Mux = std::unique_ptr<WebPMux, MuxDeleter>;

struct Frame : WebPMuxFrameInfo {
  Frame() : WebPMuxFrameInfo{} { WebPDataInit(&bitstream); }
  ~Frame() { WebPDataClear(&bitstream); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
};

// libwebp asks this now and then while it encodes a frame; 0 makes it give up.
int GoOn(int, const WebPPicture* picture) {
  const auto* stop = static_cast<const volatile std::sig_atomic_t*>(picture->user_data);
  return stop == nullptr || !*stop;
}

Encoder MakeEncoder(const IndexedPicture& picture) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) return nullptr;
  options.anim_params.loop_count = 0;  // for ever
  options.allow_mixed = 0;             // every frame lossless
  return Encoder(WebPAnimEncoderNew(picture.width, picture.height, &options));
}

bool MakeConfig(WebPConfig& config) {
  if (!WebPConfigInit(&config)) return false;
  config.lossless = 1;
  config.exact = 1;
  // libwebp's own default effort: the next steps up save 6 % of the bytes at three times the time,
  // the ones down cost 3 % more bytes for half the time.
  config.quality = 75;
  config.method = 4;
  return WebPValidateConfig(&config) != 0;
}

// The frame's colours as opaque ARGB, the picture's indexes looked up in the frame's palette.
void Paint(Picture& frame, const IndexedPicture& picture, const Palette& palette) {
  std::uint32_t colors[256] = {};
  for (int i = 0; i < palette.Count(); ++i) {
    RGBQUAD color{};
    palette.Get(i, color);
    colors[i] = 0xff000000u | std::uint32_t{color.rgbRed} << 16 |
                std::uint32_t{color.rgbGreen} << 8 | color.rgbBlue;
  }
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* index = picture.Row(y);
    std::uint32_t* pixel = frame.argb + static_cast<std::size_t>(y) * frame.argb_stride;
    for (int x = 0; x < picture.width; ++x) pixel[x] = colors[index[x]];
  }
}

// A lossless picture of the size, every pixel transparent: blended over the canvas it changes
// nothing.
bool EncodeClear(int width, int height, WebPData& data) {
  WebPConfig config;
  Picture clear;
  clear.use_argb = 1;
  clear.width = width;
  clear.height = height;
  if (!WebPConfigInit(&config) || !WebPPictureAlloc(&clear)) return false;
  config.lossless = 1;
  for (int y = 0; y < height; ++y) {
    std::fill_n(clear.argb + static_cast<std::size_t>(y) * clear.argb_stride, width, 0u);
  }
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  clear.writer = WebPMemoryWrite;
  clear.custom_ptr = &writer;
  if (!WebPEncode(&config, &clear)) {
    WebPMemoryWriterClear(&writer);
    return false;
  }
  data.bytes = writer.mem;
  data.size = writer.size;
  return true;
}

// Pushes the frame and, when the encoder made it stand for several frames of the loop, one
// transparent frame over its rectangle for each of the others. The frame's disposal moves to the
// last of them, so the canvas is the same after them as after the one long frame.
bool PushFrame(WebPMux* mux, Frame& frame) {
  const int held = frame.duration / LOOP_FRAME_MILLISECONDS;
  const WebPMuxAnimDispose dispose = frame.dispose_method;
  frame.id = WEBP_CHUNK_ANMF;
  frame.duration = LOOP_FRAME_MILLISECONDS;
  if (held > 1) frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
  if (WebPMuxPushFrame(mux, &frame, 1) != WEBP_MUX_OK) return false;
  if (held <= 1) return true;

  WebPBitstreamFeatures features;
  if (WebPGetFeatures(frame.bitstream.bytes, frame.bitstream.size, &features) != VP8_STATUS_OK) {
    return false;
  }
  Frame clear;
  if (!EncodeClear(features.width, features.height, clear.bitstream)) return false;
  clear.id = WEBP_CHUNK_ANMF;
  clear.x_offset = frame.x_offset;
  clear.y_offset = frame.y_offset;
  clear.duration = LOOP_FRAME_MILLISECONDS;
  clear.blend_method = WEBP_MUX_BLEND;
  for (int i = 1; i < held; ++i) {
    clear.dispose_method = i == held - 1 ? dispose : WEBP_MUX_DISPOSE_NONE;
    if (WebPMuxPushFrame(mux, &clear, 1) != WEBP_MUX_OK) return false;
  }
  return true;
}

// libwebp's animation encoder keeps a frame that looks exactly like the one before as a longer
// showing of that one (and a loop of one look as a still picture). The same loop is written back
// with each of its LOOP_FRAMES frames as a frame of its own, as players and tools count them.
bool EveryFrameItsOwn(const IndexedPicture& picture, Data& data) {
  WebPMuxError status = WEBP_MUX_OK;
  const Mux encoded(WebPMuxCreate(&data, 0));
  int frames = 0;
  if (!encoded || WebPMuxNumChunks(encoded.get(), WEBP_CHUNK_ANMF, &frames) != WEBP_MUX_OK) {
    return false;
  }
  if (frames == LOOP_FRAMES) return true;

  const Mux mux(WebPMuxNew());
  WebPMuxAnimParams loop{};
  if (!mux || WebPMuxGetAnimationParams(encoded.get(), &loop) != WEBP_MUX_OK) {
    loop = {0xffffffffu, 0};  // a still picture: white, as the encoder's background, for ever
  }
  for (int nth = 1; nth <= std::max(frames, 1); ++nth) {
    Frame frame;
    if (WebPMuxGetFrame(encoded.get(), nth, &frame) != WEBP_MUX_OK) return false;
    if (frames == 0) frame.duration = LOOP_FRAMES * LOOP_FRAME_MILLISECONDS;
    if (!PushFrame(mux.get(), frame)) return false;
  }
  status = WebPMuxSetAnimationParams(mux.get(), &loop);
  if (status == WEBP_MUX_OK)
    status = WebPMuxSetCanvasSize(mux.get(), picture.width, picture.height);
  Data evened;
  if (status != WEBP_MUX_OK || WebPMuxAssemble(mux.get(), &evened) != WEBP_MUX_OK) return false;
  std::swap(static_cast<WebPData&>(data), static_cast<WebPData&>(evened));
  return true;
}

bool Encode(WebPAnimEncoder* encoder, const IndexedPicture& picture,
            const volatile std::sig_atomic_t* stop, Data& data) {
  WebPConfig config;
  Picture frame;
  frame.use_argb = 1;
  frame.width = picture.width;
  frame.height = picture.height;
  frame.progress_hook = GoOn;
  frame.user_data = const_cast<std::sig_atomic_t*>(stop);
  if (!MakeConfig(config) || !WebPPictureAlloc(&frame)) return false;

  LoopPalette palette(picture);
  for (int f = 0; f < LOOP_FRAMES; ++f) {
    Paint(frame, picture, palette.Current());
    if (!WebPAnimEncoderAdd(encoder, &frame, f * LOOP_FRAME_MILLISECONDS, &config)) return false;
    palette.NextFrame();
  }
  // The last frame's duration comes from the time the loop ends.
  return WebPAnimEncoderAdd(encoder, nullptr, LOOP_FRAMES * LOOP_FRAME_MILLISECONDS, nullptr) &&
         WebPAnimEncoderAssemble(encoder, &data) && EveryFrameItsOwn(picture, data);
}

}  // namespace

bool WriteCyclingWebp(const std::string& path, const IndexedPicture& picture,
                      const volatile std::sig_atomic_t* stop) {
  OutputFile file(path, stop);
  const Encoder encoder = MakeEncoder(picture);
  Data data;
  const bool encoded = encoder && Encode(encoder.get(), picture, stop, data);
  if (encoded) file.Write(data.bytes, data.size);
  return file.Close() && encoded;
}
