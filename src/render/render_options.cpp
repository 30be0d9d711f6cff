/*
 * Turns the command line into a RenderOptions, and builds the help text from the same constants
 * and format table, so that the limits printed are the ones enforced. Each value parser stores its
 * result only once it is valid and throws ArgumentError otherwise; checks that involve several
 * options wait until the whole line is read. Help and version only set flags here, for the caller
 * to act on.
 */
#include "render/render_options.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "command_line/argument_reader.h"
#include "command_line/escaped_argument.h"
#include "command_line/whole_number.h"
#include "patterns/pattern_generator.h"

namespace {

// The counts are filled in from their definitions.
constexpr std::string_view USAGE =
    R"(Usage: tintflux-render [--format {formats}] [--caption] [--presses N] [--size WxH]
                       OUTDIR

Writes the pictures the viewer saves, without opening a window: OUTDIR/press-001.bmp ...
press-NNN.bmp, where press-k.bmp holds exactly the file the viewer writes after its k-th key
press (pattern k mod {patterns} with its fresh palette, from the viewer's random stream as it runs
from program start).

  --format F    what each press is written as (default {default_format}):
{format_help}  --caption     draw the caption into every picture, as the window shows it
  --presses N   number of key presses to replay, 1 ... {presses} (default {patterns}: every pattern once)
  --size WxH    picture size in pixels, each side 1 ... {side} (default {width}x{height}, the viewer's)
  --help        show this text
  --version     show the version of tintflux

OUTDIR is created if needed. Each picture is written into a new hidden temporary
beside it, flushed to the disk and renamed over the old one: whatever ends the run
(SIGKILL and a power cut included), every press file is whole, as it was before or
as the run made it. Other files are left alone; temporaries a killed run left are
removed by the next run into OUTDIR. SIGINT, SIGTERM and SIGHUP end the run at once;
the pictures already written stay. Runs into one OUTDIR take turns on the lock file
OUTDIR/.tintflux-render.lock: the folder ends with the whole set of the last run.

Exit status: 0 when every file was written, 2 for a bad argument or an OUTDIR that cannot be
created or written, 130 when interrupted, 1 for any other failure (standard output that
cannot be written included).
)";

// Replaces every occurrence of the field. Each search starts again from the beginning of the text,
// so a value must not contain its own field, or the loop would never end.
void Fill(std::string& text, std::string_view field, std::string_view value) {
  for (std::size_t at; (at = text.find(field)) != std::string::npos;) {
    text.replace(at, field.size(), value);
  }
}

void Fill(std::string& text, std::string_view field, int value) {
  Fill(text, field, std::to_string(value));
}

// The formats' names joined: "bmp|png|gif" with "|", "bmp, png or gif" with ", " and " or ".
std::string FormatNames(std::string_view separator, std::string_view lastSeparator) {
  std::string names;
  const std::span<const PictureFormat> formats = PictureFormats();
  for (std::size_t i = 0; i < formats.size(); ++i) {
    // Only the last name has lastSeparator before it: with five formats that is at i = 4, where 5
    // < 5 is false.
    if (i > 0) names += i + 1 < formats.size() ? separator : lastSeparator;
    names += formats[i].name;
  }
  return names;
}

// The --format option's lines for each format: its name, and its help beside it.
std::string FormatHelp() {
  const std::string indent(18, ' ');
  constexpr std::size_t NAME_WIDTH = 5;
  std::string text;
  for (const PictureFormat& format : PictureFormats()) {
    std::string help = format.help;
    Fill(help, "{max_side}", format.maxSide);
    std::string name = format.name;
    // At least one space follows the name, and short names are padded to the same column: "bmp"
    // gets two spaces and "webp" one, both 5 wide. A name of five letters or more would push its
    // own help further right.
    name.resize(std::max(name.size() + 1, NAME_WIDTH), ' ');
    for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
      // The last line has no newline after it: find then returns npos, which min turns into the
      // text's size, and the next start lies past the end and stops the loop.
      end = std::min(help.find('\n', start), help.size());
      text += indent + name + help.substr(start, end - start) + "\n";
      // Further lines of the same format get blanks as wide as the name, so that their text lines
      // up under the first.
      name.assign(name.size(), ' ');
    }
  }
  return text;
}

}  // namespace

std::string RenderUsage() {
  std::string text(USAGE);
  Fill(text, "{formats}", FormatNames("|", "|"));
  Fill(text, "{default_format}", PictureFormats().front().name);
  // The value ends with a newline, which is why --caption follows this field on the same line of
  // USAGE. Each row's "{max_side}" is already filled in, as that number can differ from row to
  // row.
  Fill(text, "{format_help}", FormatHelp());
  Fill(text, "{patterns}", PATTERN_COUNT);
  Fill(text, "{presses}", MAX_PRESSES);
  Fill(text, "{side}", MAX_SIDE);
  Fill(text, "{width}", PICTURE_WIDTH);
  Fill(text, "{height}", PICTURE_HEIGHT);
  return text;
}

namespace {

void ParsePresses(std::string_view text, RenderOptions& options) {
  int presses = 0;
  // The range is looked at only after the text has parsed, so 0 and 1000 are refused here, and 1
  // and 999 are accepted.
  if (!ParseWholeNumber(text, presses) || presses < 1 || presses > MAX_PRESSES) {
    throw ArgumentError("--presses " + EscapedArgument(text) +
                        ": expected a whole number from 1 to " + std::to_string(MAX_PRESSES));
  }
  options.presses = presses;
}

void ParseFormat(std::string_view text, RenderOptions& options) {
  for (const PictureFormat& format : PictureFormats()) {
    if (text == format.name) {
      // Copies the whole row, even one with a null encoder; whether this build can write it is not
      // decided here.
      options.format = format;
      return;
    }
  }
  throw ArgumentError("--format " + EscapedArgument(text) + ": expected " +
                      FormatNames(", ", " or "));
}

// Splits at the first 'x': "320x240" gives 320 and 240, while "1x2x3" leaves "2x3" to the second
// parse.
void ParseSize(std::string_view text, RenderOptions& options) {
  const std::string expected = "--size " + EscapedArgument(text) + ": ";
  const std::size_t cross = text.find('x');
  int width = 0;
  int height = 0;
  // The test for a missing 'x' must come first: npos + 1 wraps to 0, so "320" would otherwise be
  // parsed whole as both width and height. With "320x" the second part is empty, which substr
  // allows.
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

// Matters for a format whose own limit is below MAX_SIDE, since ParseSize has already held both
// sides to that.
void CheckSizeFitsFormat(const RenderOptions& options) {
  const PictureFormat& format = options.format;
  if (options.width > format.maxSide || options.height > format.maxSide) {
    throw ArgumentError("--size " + std::to_string(options.width) + "x" +
                        std::to_string(options.height) + ": too large for " + format.name +
                        ", each side can be at most " + std::to_string(format.maxSide));
  }
}

}  // namespace

RenderOptions ParseRenderOptions(int argc, const char* const* argv) {
  RenderOptions options;
  bool haveDirectory = false;
  // The options whose value is read in the loop below; the others stand alone.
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
      // Comes after the known options, so that only unknown ones reach it. A lone "-" is too short
      // to match and is taken as OUTDIR.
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
  // Asking for help or the version lifts the need for an OUTDIR, but the other arguments are still
  // checked.
  if (!options.help && !options.version && !haveDirectory)
    throw ArgumentError("OUTDIR: missing (see --help)");
  // Done last because --size and --format may come in either order.
  CheckSizeFitsFormat(options);
  return options;
}
