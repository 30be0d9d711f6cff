#include "pictures/webp_frame_count.h"

#include <webp/decode.h>

#include <algorithm>
#include <utility>

#include "pictures/webp_handles.h"

namespace {

// A lossless picture of the size, every pixel transparent: blended over the canvas it changes
// nothing.
bool EncodeClear(int width, int height, WebPData& data) {
  WebPConfig config;
  WebpPicture clear;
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

// Pushes the frame, and a transparent frame over its rectangle for each further frame it was
// held for. Its disposal moves to the last of them, so that the canvas is the same after them as
// after the one long frame.
bool PushFrame(WebPMux* mux, WebpFrame& frame, int frameMs) {
  const int held = frame.duration / frameMs;
  const WebPMuxAnimDispose dispose = frame.dispose_method;
  frame.id = WEBP_CHUNK_ANMF;
  frame.duration = frameMs;
  if (held > 1) frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
  if (WebPMuxPushFrame(mux, &frame, 1) != WEBP_MUX_OK) return false;
  if (held <= 1) return true;

  WebPBitstreamFeatures features;
  if (WebPGetFeatures(frame.bitstream.bytes, frame.bitstream.size, &features) != VP8_STATUS_OK) {
    return false;
  }
  WebpFrame clear;
  if (!EncodeClear(features.width, features.height, clear.bitstream)) return false;
  clear.id = WEBP_CHUNK_ANMF;
  clear.x_offset = frame.x_offset;
  clear.y_offset = frame.y_offset;
  clear.duration = frameMs;
  clear.blend_method = WEBP_MUX_BLEND;
  for (int i = 1; i < held; ++i) {
    clear.dispose_method = i == held - 1 ? dispose : WEBP_MUX_DISPOSE_NONE;
    if (WebPMuxPushFrame(mux, &clear, 1) != WEBP_MUX_OK) return false;
  }
  return true;
}

}  // namespace

bool GiveEveryFrameItsOwn(int width, int height, int loopFrames, int frameMs, WebPData& webp) {
  const WebpMux encoded(WebPMuxCreate(&webp, 0));
  int frames = 0;
  if (!encoded || WebPMuxNumChunks(encoded.get(), WEBP_CHUNK_ANMF, &frames) != WEBP_MUX_OK) {
    return false;
  }
  if (frames == loopFrames) return true;
  const bool still = frames == 0;
  WebPMuxAnimParams loop{};
  if (still) {
    loop = {0xffffffffu, 0};  // the encoder's background, white; for ever
  } else if (WebPMuxGetAnimationParams(encoded.get(), &loop) != WEBP_MUX_OK) {
    return false;
  }

  const WebpMux mux(WebPMuxNew());
  if (!mux) return false;
  for (int nth = 1; nth <= std::max(frames, 1); ++nth) {
    WebpFrame frame;
    if (WebPMuxGetFrame(encoded.get(), nth, &frame) != WEBP_MUX_OK) return false;
    if (still) frame.duration = loopFrames * frameMs;
    if (!PushFrame(mux.get(), frame, frameMs)) return false;
  }
  WebpBytes evened;
  if (WebPMuxSetAnimationParams(mux.get(), &loop) != WEBP_MUX_OK ||
      WebPMuxSetCanvasSize(mux.get(), width, height) != WEBP_MUX_OK ||
      WebPMuxAssemble(mux.get(), &evened) != WEBP_MUX_OK) {
    return false;
  }
  std::swap(webp, static_cast<WebPData&>(evened));
  return true;
}
