// The command line of tintflux-render.
#pragma once

#include <string>

#include "app/show_controller.h"
#include "command_line/argument_error.h"
#include "patterns/pattern_generator.h"

// What each press is written as: the viewer's BMP file, a PNG of the same picture, the
// picture's colour-cycling loop as an animated GIF or lossless animated WebP, or a web page that
// cycles the picture's colours at the viewer's speed.
enum class PictureFormat { BMP, PNG, GIF, WEBP, HTML };

struct RenderOptions {
  PictureFormat format = PictureFormat::BMP;
  bool caption = false;
  int presses = PATTERN_COUNT;  // every pattern once
  int width = PICTURE_WIDTH;
  int height = PICTURE_HEIGHT;
  std::string outputDirectory;
  bool help = false;
  bool version = false;
};

constexpr int MAX_PRESSES = 999;  // keeps the file names at three digits
constexpr int MAX_SIDE = 16384;   // keeps every pattern's arithmetic far inside 32 bits

// The file name extension of a format, without the dot: "bmp", "png", "gif", "webp" or "html".
const char* FormatExtension(PictureFormat format);

// Reads `tintflux-render [--format F] [--caption] [--presses N] [--size WxH] OUTDIR`, or --help or
// --version; throws ArgumentError.
RenderOptions ParseRenderOptions(int argc, const char* const* argv);

// The --help text.
std::string RenderUsage();
