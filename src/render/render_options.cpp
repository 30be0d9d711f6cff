#include "render/render_options.h"

#include <string_view>

#include "command_line/argument_reader.h"
#include "command_line/escaped_argument.h"
#include "command_line/whole_number.h"
#include "pictures/webp_loop_encoder.h"

const char* const RENDER_USAGE =
    "Usage: tintflux-render [--format bmp|png|gif|webp|html] [--caption] [--presses N] [--size "
    "WxH]\n"
    "                       OUTDIR\n"
    "\n"
    "Writes the pictures the viewer saves, without opening a window: OUTDIR/press-001.bmp ...\n"
    "press-NNN.bmp, where press-k.bmp holds exactly the file the viewer writes after its k-th key\n"
    "press (pattern k mod 44 with its fresh palette, from the viewer's random stream as it runs\n"
    "from program start). OUTDIR is created if needed; existing press files are replaced only "
    "once\n"
    "every picture has been written.\n"
    "\n"
    "  --format F    what each press is written as (default bmp):\n"
    "                  bmp  the viewer's own 8-bit BMP file\n"
    "                  png  the same picture as an 8-bit indexed PNG, press-NNN.png\n"
    "                  gif  its colour cycling as an animated GIF, press-NNN.gif: 128 frames, 20 "
    "ms\n"
    "                       each, two palette steps apart, looping for ever (2.56 s a loop)\n"
    "                  webp the same loop as a lossless animated WebP, press-NNN.webp (each side\n"
    "                       at most 16383)\n"
    "                  html a page that shows the picture cycling at the viewer's 100 steps a\n"
    "                       second, press-NNN.html: one file, no network; a click pauses\n"
    "  --caption     draw the caption into every picture, as the window shows it\n"
    "  --presses N   number of key presses to replay, 1 ... 999 (default 44: every pattern once)\n"
    "  --size WxH    picture size in pixels, each side 1 ... 16384 (default 320x240, the "
    "viewer's)\n"
    "  --help        show this text\n"
    "  --version     show the version of tintflux\n"
    "\n"
    "Exit status: 0 when every file was written, 2 for a bad argument or an OUTDIR that cannot be\n"
    "created or written, 1 for any other failure.\n";

namespace {

void ParsePresses(std::string_view text, RenderOptions& options) {
  int presses = 0;
  if (!ParseWholeNumber(text, presses) || presses < 1 || presses > MAX_PRESSES) {
    throw ArgumentError("--presses " + EscapedArgument(text) +
                        ": expected a whole number from 1 to " + std::to_string(MAX_PRESSES));
  }
  options.presses = presses;
}

void ParseFormat(std::string_view text, RenderOptions& options) {
  for (const PictureFormat format : {PictureFormat::BMP, PictureFormat::PNG, PictureFormat::GIF,
                                     PictureFormat::WEBP, PictureFormat::HTML}) {
    if (text == FormatExtension(format)) {
      options.format = format;
      return;
    }
  }
  throw ArgumentError("--format " + EscapedArgument(text) +
                      ": expected bmp, png, gif, webp or html");
}

void ParseSize(std::string_view text, RenderOptions& options) {
  const std::string expected = "--size " + EscapedArgument(text) + ": ";
  const std::size_t cross = text.find('x');
  int width = 0;
  int height = 0;
  if (cross == std::string_view::npos || !ParseWholeNumber(text.substr(0, cross), width) ||
      !ParseWholeNumber(text.substr(cross + 1), height) || width < 1 || height < 1) {
    throw ArgumentError(expected + "expected two positive whole numbers as WxH, e.g. 320x240");
  }
  if (width > MAX_SIDE || height > MAX_SIDE) {
    throw ArgumentError(expected + "too large, each side can be at most " +
                        std::to_string(MAX_SIDE));
  }
  options.width = width;
  options.height = height;
}

void CheckSizeFitsFormat(const RenderOptions& options) {
  if (options.format == PictureFormat::WEBP &&
      (options.width > WEBP_MAX_SIDE || options.height > WEBP_MAX_SIDE)) {
    throw ArgumentError(
        "--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
        ": too large for webp, each side can be at most " + std::to_string(WEBP_MAX_SIDE));
  }
}

}  // namespace

const char* FormatExtension(PictureFormat format) {
  switch (format) {
    case PictureFormat::PNG:
      return "png";
    case PictureFormat::GIF:
      return "gif";
    case PictureFormat::WEBP:
      return "webp";
    case PictureFormat::HTML:
      return "html";
    case PictureFormat::BMP:
      break;
  }
  return "bmp";
}

RenderOptions ParseRenderOptions(int argc, const char* const* argv) {
  RenderOptions options;
  bool haveDirectory = false;
  ArgumentReader reader(argc, argv, {"--presses", "--size", "--format"});
  while (reader.Next()) {
    const std::string_view argument = reader.Argument();
    if (reader.IsOption("--presses")) {
      ParsePresses(reader.Value(), options);
    } else if (reader.IsOption("--size")) {
      ParseSize(reader.Value(), options);
    } else if (reader.IsOption("--format")) {
      ParseFormat(reader.Value(), options);
    } else if (reader.IsOption("--caption")) {
      options.caption = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument.size() > 1 && argument.front() == '-') {
      throw ArgumentError(EscapedArgument(argument) + ": unknown option (see --help)");
    } else if (argument.empty()) {
      throw ArgumentError("OUTDIR: an empty name cannot be created");
    } else if (haveDirectory) {
      throw ArgumentError(EscapedArgument(argument) + ": only one OUTDIR can be given");
    } else {
      options.outputDirectory = argument;
      haveDirectory = true;
    }
  }
  if (!options.help && !options.version && !haveDirectory)
    throw ArgumentError("OUTDIR: missing (see --help)");
  CheckSizeFitsFormat(options);
  return options;
}
