/*
 * Turns the arguments into a RenderOptions and builds the help text from the same limits that the
 * parsing enforces. One pass over the arguments hands each value to its own parser, which checks
 * it before storing it or throws ArgumentError, so a result that is returned keeps every range.
 * Rules that span several arguments wait until the pass is over, which leaves the user free to
 * give the options in any order.
 */
#include "render/render_options.h"

#include <string_view>

#include "command_line/argument_reader.h"
#include "command_line/escaped_argument.h"
#include "command_line/whole_number.h"
#include "patterns/pattern_generator.h"
#include "pictures/webp_loop_encoder.h"

namespace {

// The counts are filled in from their definitions.
constexpr std::string_view USAGE =
    R"(Usage: tintflux-render [--format bmp|png|gif|webp|html] [--caption] [--presses N] [--size WxH]
                       OUTDIR

Writes the pictures the viewer saves, without opening a window: OUTDIR/press-001.bmp ...
press-NNN.bmp, where press-k.bmp holds exactly the file the viewer writes after its k-th key
press (pattern k mod {patterns} with its fresh palette, from the viewer's random stream as it runs
from program start).

  --format F    what each press is written as (default bmp):
                  bmp  the viewer's own 8-bit BMP file
                  png  the same picture as an 8-bit indexed PNG, press-NNN.png
                  gif  its colour cycling as an animated GIF, press-NNN.gif: 128 frames, 20 ms
                       each, two palette steps apart, looping for ever (2.56 s a loop)
                  webp the same loop as a lossless animated WebP, press-NNN.webp (each side
                       at most {webp_side})
                  html a page that shows the picture cycling at the viewer's 100 steps a
                       second, press-NNN.html: one file, no network; a click pauses
  --caption     draw the caption into every picture, as the window shows it
  --presses N   number of key presses to replay, 1 ... {presses} (default {patterns}: every pattern once)
  --size WxH    picture size in pixels, each side 1 ... {side} (default {width}x{height}, the viewer's)
  --help        show this text
  --version     show the version of tintflux

OUTDIR is created if needed. The press files take their names all at once, after every
picture is written and on the disk: whatever ends the run, the names it writes hold
all that they held before or all of its pictures, once it has ended (after SIGKILL or a
power cut: once the next run into OUTDIR has started, which first completes the cut
commit from its journal). Other files are left alone. SIGINT, SIGTERM and SIGHUP end
the run at once with nothing written, unless its pictures are being put in place,
which then finishes. Runs into one OUTDIR at once take turns to put theirs in place:
the folder ends with the whole set of the run that committed last.

Exit status: 0 when every file was written, 2 for a bad argument or an OUTDIR that cannot be
created or written, 130 when interrupted, 1 for any other failure (standard output that
cannot be written included).
)";

// Replaces every occurrence, as {patterns} stands in the text twice. The search starts again from
// the front each time and still ends, because the digits put in can never form a field again.
void Fill(std::string& text, std::string_view field, int value) {
  for (std::size_t at; (at = text.find(field)) != std::string::npos;) {
    text.replace(at, field.size(), std::to_string(value));
  }
}

}  // namespace

std::string RenderUsage() {
  // A field added to USAGE needs its own Fill here, or the help shows it with its braces. The
  // braces are part of the search, so {side} does not match inside {webp_side}.
  std::string text(USAGE);
  Fill(text, "{patterns}", PATTERN_COUNT);
  Fill(text, "{presses}", MAX_PRESSES);
  Fill(text, "{side}", MAX_SIDE);
  Fill(text, "{webp_side}", WEBP_MAX_SIDE);
  Fill(text, "{width}", PICTURE_WIDTH);
  Fill(text, "{height}", PICTURE_HEIGHT);
  return text;
}

namespace {

void ParsePresses(std::string_view text, RenderOptions& options) {
  int presses = 0;
  // The parse comes first, so the range is tested on a number that was really read; 0 and 1000 are
  // both refused.
  if (!ParseWholeNumber(text, presses) || presses < 1 || presses > MAX_PRESSES) {
    throw ArgumentError("--presses " + EscapedArgument(text) +
                        ": expected a whole number from 1 to " + std::to_string(MAX_PRESSES));
  }
  options.presses = presses;
}

void ParseFormat(std::string_view text, RenderOptions& options) {
  // The accepted names are the file extensions themselves, compared exactly, so "PNG" is refused.
  // A new format has to be added to this list and to the message below, besides FormatExtension.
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
  // The first 'x' splits the text: in "320x240" it is at 3, leaving "320" and "240". A capital X
  // is not found.
  const std::size_t cross = text.find('x');
  int width = 0;
  int height = 0;
  // The test for a missing 'x' must stay first: npos + 1 wraps to 0, so a plain "320" would
  // otherwise be read whole as both width and height.
  if (cross == std::string_view::npos || !ParseWholeNumber(text.substr(0, cross), width) ||
      !ParseWholeNumber(text.substr(cross + 1), height) || width < 1 || height < 1) {
    throw ArgumentError(expected + "expected two positive whole numbers as WxH, e.g. 320x240");
  }
  // Kept apart from the check above so that the message fits the mistake: "0x5" is told the form
  // expected, "20000x5" the largest side.
  if (width > MAX_SIDE || height > MAX_SIDE) {
    throw ArgumentError(expected + "too large, each side can be at most " +
                        std::to_string(MAX_SIDE));
  }
  options.width = width;
  options.height = height;
}

// WebP has its own limit on a side, and which limit applies is known only when both the format and
// the size are settled.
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
      // BMP leaves the switch for the return below it, which also gives a value outside the
      // enumeration a valid string. With no default label, a compiler can warn about an enumerator
      // that is not handled.
      break;
  }
  return "bmp";
}

RenderOptions ParseRenderOptions(int argc, const char* const* argv) {
  // Starts from the defaults, so an option that is not given keeps its default, and one given
  // twice ends with its last value.
  RenderOptions options;
  bool haveDirectory = false;
  // Options that take a value are named here as well as in the loop; the two places have to agree.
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
      // Only noted, not acted on: the rest of the line is still parsed, so a bad argument after
      // --help throws all the same.
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument.size() > 1 && argument.front() == '-') {
      throw ArgumentError(EscapedArgument(argument) + ": unknown option (see --help)");
    } else if (argument.empty()) {
      throw ArgumentError("OUTDIR: an empty name cannot be created");
    } else if (haveDirectory) {
      // A second name is an error rather than a replacement, so pictures never go to a folder
      // other than the one the user may have meant.
      throw ArgumentError(EscapedArgument(argument) + ": only one OUTDIR can be given");
    } else {
      options.outputDirectory = argument;
      haveDirectory = true;
    }
  }
  // A request for help or the version needs no folder, and this can be judged only after the last
  // argument, since either may follow anything else.
  if (!options.help && !options.version && !haveDirectory)
    throw ArgumentError("OUTDIR: missing (see --help)");
  CheckSizeFitsFormat(options);
  return options;
}
