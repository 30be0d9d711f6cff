// Encodes a picture's colour cycling as a lossless animated WebP through libwebp's encoder and
// muxer: the exact loop (pictures/cycling_loop.h), every frame decoding to exactly the picture's
// colours, looping for ever.
#pragma once

#include "pictures/picture_encoder.h"

// WebP cannot hold a side longer than this.
constexpr int WEBP_MAX_SIDE = 16383;

// The picture has 256 colours and no side longer than WEBP_MAX_SIDE. While it encodes a frame it
// asks the sink, with empty writes, whether to go on, and gives up once the sink has failed.
bool EncodeCyclingWebp(const IndexedPicture& picture, PictureSink& sink);

// The same loop as EncodeCyclingWebp makes it when libwebp's code of the index image is not what
// it takes it for: every frame libwebp's own still picture.
bool EncodeCyclingWebpFrameByFrame(const IndexedPicture& picture, PictureSink& sink);
