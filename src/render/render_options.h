// The command line of tintflux-render.
#pragma once

#include <string>

#include "app/show_controller.h"
#include "command_line/argument_error.h"
#include "patterns/pattern_generator.h"
#include "render/picture_formats.h"

struct RenderOptions {
  PictureFormat format = PictureFormats().front();  // what each press is written as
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

// Reads `tintflux-render [--format F] [--caption] [--presses N] [--size WxH] OUTDIR`, or --help or
// --version; throws ArgumentError.
RenderOptions ParseRenderOptions(int argc, const char* const* argv);

// The --help text.
std::string RenderUsage();
