#include "render/renderer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "command_line/escaped_argument.h"
#include "render/interruption.h"
#include "render/picture_files.h"
#include "render/press_loop.h"
#include "render/progress_line.h"
#include "render/render_options.h"
#include "render/staged_output.h"
#include "render/standard_output.h"
#include "tintflux_version.h"

namespace {

constexpr int EXIT_RENDERED = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_BAD_ARGUMENT = 2;

constexpr const char* INTERRUPTED_TEXT = "interrupted; nothing was written";

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "tintflux-render: %s\n", message.c_str());
  std::fflush(stderr);
  return code;
}

int Print(const std::string& text) {
  if (standard_output::Write(text)) return EXIT_RENDERED;
  return Fail(std::string("standard output: ") + std::strerror(errno), EXIT_FAILED);
}

std::string PressFileName(int press, PictureFormat format) {
  char name[32];
  std::snprintf(name, sizeof name, "press-%03d.%s", press, format.extension);
  return name;
}

std::string SizeText(const RenderOptions& options) {
  return std::to_string(options.width) + "x" + std::to_string(options.height);
}

std::string DirectoryText(const RenderOptions& options) {
  return "OUTDIR " + EscapedArgument(options.outputDirectory);
}

// Whether the program's picture, both of its images, can be had at this size: a block that
// could not be made shows as no bitmap (back) or a failing read (front).
bool CanAllocate(const RenderOptions& options) {
  BufferedGraph probe;
  probe.Initialize(8, options.width, options.height);
  if (probe.GetBitmap() == nullptr) return false;
  try {
    int index = 0;
    probe.GetPixel(0, 0, index);
  } catch (const char*) {
    return false;
  }
  return true;
}

struct Failure {
  std::string message;
  int code;
};

// Runs the program, every press's picture written into the staging folder; returns why it
// stopped early, or nothing.
std::optional<Failure> RenderPresses(const RenderOptions& options, StagedOutput& output,
                                     ProgressLine& progress) {
  std::optional<Failure> failure;
  int press = 0;
  const PictureTaker take = [&](BufferedGraph& picture) {
    if (interruption::Requested()) return false;
    ++press;
    // The window shows the back image, caption and all; the writers read the front one.
    if (options.caption) picture.Present();
    const std::string name = PressFileName(press, options.format);
    if (!WritePictureFile(options.format, output.StagePath(name), picture,
                          interruption::Requested())) {
      failure = {DirectoryText(options) + ": cannot write " + name + "; nothing was written",
                 EXIT_BAD_ARGUMENT};
      return false;
    }
    progress.Update(press);
    return true;
  };
  int taken = 0;
  const int result = RunPresses(options.width, options.height, options.presses, take, taken);
  if (failure) return failure;
  // The program said why on the standard error stream.
  if (result != 0) return Failure{"nothing was written", EXIT_FAILED};
  if (taken < options.presses) {
    return Failure{"the program ended before its last press; nothing was written", EXIT_FAILED};
  }
  return std::nullopt;
}

int Render(const RenderOptions& options) {
  if (!CanAllocate(options)) {
    return Fail("--size " + SizeText(options) + ": too large to allocate", EXIT_BAD_ARGUMENT);
  }

  std::optional<StagedOutput> output;
  try {
    output.emplace(options.outputDirectory);
  } catch (const std::filesystem::filesystem_error& error) {
    return Fail(
        DirectoryText(options) + ": cannot be created or written (" + error.code().message() + ")",
        EXIT_BAD_ARGUMENT);
  }
  std::optional<ProgressLine> progress(std::in_place, stderr, options.presses);
  interruption::Arm([&output, &progress] {
    output->Abandon();
    progress->Clear();
    Fail(INTERRUPTED_TEXT, interruption::EXIT_INTERRUPTED);
  });

  const std::optional<Failure> failure = RenderPresses(options, *output, *progress);
  // From here on this thread ends the run: a stop signal that comes now lets the commit finish.
  interruption::Disarm();
  progress.reset();
  if (failure) {
    output.reset();  // what the run made is gone before the message says so
    return Fail(failure->message, failure->code);
  }
  try {
    output->Commit();
  } catch (const std::filesystem::filesystem_error& error) {
    output.reset();
    return Fail(DirectoryText(options) + ": cannot move the pictures in place (" +
                    error.code().message() + ")",
                EXIT_BAD_ARGUMENT);
  }

  const int count = options.presses;
  return Print("Wrote " + std::to_string(count) + (count == 1 ? " picture" : " pictures") + " of " +
               SizeText(options) + " to " + EscapedArgument(options.outputDirectory) + ": " +
               (count == 1 ? "" : PressFileName(1, options.format) + " ... ") +
               PressFileName(count, options.format) + "\n");
}

}  // namespace

int RunRenderer(int argc, const char* const* argv) {
  standard_output::Guard();
  RenderOptions options;
  try {
    options = ParseRenderOptions(argc, argv);
  } catch (const ArgumentError& error) {
    return Fail(error.what(), EXIT_BAD_ARGUMENT);
  }
  if (options.help) return Print(RenderUsage());
  if (options.version) return Print("tintflux " TINTFLUX_VERSION "\n");

  if (!FormatBuilt(options.format)) {
    return Fail(std::string("--format ") + options.format.name +
                    ": not in this build, which writes BMP files only",
                EXIT_BAD_ARGUMENT);
  }

  interruption::Install();
  try {
    return Render(options);
  } catch (const char* message) {
    // The imaging classes throw plain message strings, most of them ending in a newline.
    const std::string text = message;
    return Fail(text.ends_with('\n') ? text.substr(0, text.size() - 1) : text, EXIT_FAILED);
  }
}
