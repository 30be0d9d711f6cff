// libwebp's animation encoder keeps a frame that looks exactly like the one before as a longer
// showing of that one, and a whole loop of one look as a still picture. Players show the same,
// but readers then count fewer, longer frames than the loop has.
#pragma once

#include <webp/mux_types.h>

// Makes the animation `webp` (width x height, `loopFrames` frames of `frameMs` each as given to
// the encoder) hold every frame as a frame of its own: a frame the encoder held for k frames is
// followed by k - 1 transparent frames over its rectangle, which change nothing. False when
// libwebp fails.
bool GiveEveryFrameItsOwn(int width, int height, int loopFrames, int frameMs, WebPData& webp);
