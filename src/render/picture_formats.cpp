/*
 * A constant table with one row per format, handed out as a view of static storage. A row stays
 * even when its encoder is null: its name still parses, and FormatBuilt then tells the caller that
 * it cannot be written.
 */
#include "render/picture_formats.h"

#include "pictures/bmp_writer.h"
#include "pictures/gif_loop_encoder.h"
#include "pictures/html_page_encoder.h"
#include "pictures/png_encoder.h"
#include "pictures/webp_loop_encoder.h"
#include "render/render_options.h"

// A build without libpng, giflib, libwebp and zlib has only the BMP encoder.
#ifdef TINTFLUX_LIBRARY_ENCODERS
#define LIBRARY_ENCODER(encoder) encoder
#else
// Drops the encoder's name, so that a build without the libraries needs no definition of it to
// link.
#define LIBRARY_ENCODER(encoder) nullptr
#endif

namespace {

// Order matters: RenderOptions starts from the first row, and the usage text lists the names in
// this order.
constexpr PictureFormat FORMATS[] = {
    {"bmp", "bmp", EncodeBmp, MAX_SIDE, "the viewer's own 8-bit BMP file"},
    {"png", "png", LIBRARY_ENCODER(EncodePng), MAX_SIDE,
     "the same picture as an 8-bit indexed PNG, press-NNN.png"},
    {"gif", "gif", LIBRARY_ENCODER(EncodeCyclingGif), MAX_SIDE,
     "its colour cycling as an animated GIF, press-NNN.gif: 128 frames, 20 ms\n"
     "each, two palette steps apart, looping for ever (2.56 s a loop)"},
    {"webp", "webp", LIBRARY_ENCODER(EncodeCyclingWebp), WEBP_MAX_SIDE,
     "the same loop as a lossless animated WebP, press-NNN.webp (each side\n"
     "at most {max_side})"},
    {"html", "html", LIBRARY_ENCODER(EncodeCyclingPage), MAX_SIDE,
     "a page that shows the picture cycling at the viewer's 100 steps a\n"
     "second, press-NNN.html: one file, no network; a click, Space or\n"
     "Enter pauses"},
};

}  // namespace

std::span<const PictureFormat> PictureFormats() { return FORMATS; }
