#include "pictures/webp_loop_encoder.h"

#include <cstdint>

#include "pictures/cycling_loop.h"
#include "pictures/webp_frame_count.h"
#include "pictures/webp_handles.h"

namespace {

// libwebp asks this now and then while it encodes a frame; 0 makes it give up. A frame can take
// long, so a stopped sink is heard within it rather than at the write after the whole loop.
int GoOn(int, const WebPPicture* picture) {
  return static_cast<PictureSink*>(picture->user_data)->Write(nullptr, 0);
}

WebpAnimEncoder MakeEncoder(const IndexedPicture& picture) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) return nullptr;
  options.anim_params.loop_count = 0;  // for ever
  options.allow_mixed = 0;             // every frame lossless
  return WebpAnimEncoder(WebPAnimEncoderNew(picture.width, picture.height, &options));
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
void Paint(WebpPicture& frame, const IndexedPicture& picture, const Palette& palette) {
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

bool Encode(WebPAnimEncoder* encoder, const IndexedPicture& picture, PictureSink& sink,
            WebpBytes& data) {
  WebPConfig config;
  WebpPicture frame;
  frame.use_argb = 1;
  frame.width = picture.width;
  frame.height = picture.height;
  frame.progress_hook = GoOn;
  frame.user_data = &sink;
  if (!MakeConfig(config) || !WebPPictureAlloc(&frame)) return false;

  LoopPalette palette(picture);
  for (int f = 0; f < LOOP_FRAMES; ++f) {
    Paint(frame, picture, palette.Current());
    if (!WebPAnimEncoderAdd(encoder, &frame, f * LOOP_FRAME_MILLISECONDS, &config)) return false;
    palette.NextFrame();
  }
  // The last frame's duration comes from the time the loop ends.
  return WebPAnimEncoderAdd(encoder, nullptr, LOOP_FRAMES * LOOP_FRAME_MILLISECONDS, nullptr) &&
         WebPAnimEncoderAssemble(encoder, &data) &&
         GiveEveryFrameItsOwn(picture.width, picture.height, LOOP_FRAMES, LOOP_FRAME_MILLISECONDS,
                              data);
}

}  // namespace

bool EncodeCyclingWebp(const IndexedPicture& picture, PictureSink& sink) {
  const WebpAnimEncoder encoder = MakeEncoder(picture);
  WebpBytes data;
  return encoder && Encode(encoder.get(), picture, sink, data) && sink.Write(data.bytes, data.size);
}
