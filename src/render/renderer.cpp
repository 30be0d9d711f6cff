#include "render/renderer.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "command_line/escaped_argument.h"
#include "platform/portable/system/atomic_replace.h"
#include "platform/portable/system/file_size_limit.h"
#include "platform/portable/system/standard_output.h"
#include "render/interruption.h"
#include "render/output_folder.h"
#include "render/picture_files.h"
#include "render/press_loop.h"
#include "render/progress_line.h"
#include "render/render_options.h"
#include "tintflux_version.h"

namespace {

constexpr int EXIT_RENDERED = 0;
constexpr int EXIT_FAILED = 1;

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "tintflux-render: %s\n", message.c_str());
  std::fflush(stderr);
  return code;
}

int Print(const std::string& text) {
  if (portable::WriteStandardOutput(text)) return EXIT_RENDERED;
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

// What a run that stopped early had written, for the line that says so.
std::string WrittenText(int written, int presses) {
  if (written == 0) return "nothing was written";
  return std::to_string(written) + " of " + std::to_string(presses) +
         (presses == 1 ? " picture was" : " pictures were") + " written";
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

// The pictures written so far, for the stop signal's thread too.
std::atomic<int> written{0};

// Writes one press's picture; the reason it could not, or nothing. Something other than a file
// with the picture's name is left as it is: `skipped` then says so, and the run goes on.
std::optional<Failure> WritePress(const RenderOptions& options, OutputFolder& output,
                                  const std::string& name, BufferedGraph& picture,
                                  ProgressLine& progress, bool& skipped) {
  bool done = false;
  try {
    done = output.Write(options.format, name, picture, interruption::Requested());
  } catch (const std::bad_alloc&) {
    return Failure{"out of memory writing " + name + "; " + WrittenText(written, options.presses),
                   EXIT_FAILED};
  }
  if (done) {
    ++written;
    return std::nullopt;
  }
  if (interruption::Requested()) interruption::AwaitTheEnd();  // the write gave up for it
  if (errno == portable::NOT_A_REGULAR_FILE || errno == EISDIR) {
    const int reason = errno;
    progress.Clear();
    Fail(DirectoryText(options) + ": " + name +
             (reason == EISDIR ? " is a folder" : " is not a regular file") + ", left as it is",
         EXIT_BAD_ARGUMENT);
    skipped = true;
    return std::nullopt;
  }
  return Failure{DirectoryText(options) + ": cannot write " + name + " (" + std::strerror(errno) +
                     "); " + WrittenText(written, options.presses),
                 EXIT_BAD_ARGUMENT};
}

// Runs the program, every press's picture written into the folder; returns why it stopped early,
// or nothing. `skipped` says whether a picture was left out.
std::optional<Failure> RenderPresses(const RenderOptions& options, OutputFolder& output,
                                     ProgressLine& progress, bool& skipped) {
  std::optional<Failure> failure;
  int press = 0;
  const PictureTaker take = [&](BufferedGraph& picture) {
    ++press;
    // The window shows the back image, caption and all; the writers read the front one.
    if (options.caption) picture.Present();
    failure = WritePress(options, output, PressFileName(press, options.format), picture, progress,
                         skipped);
    if (failure) return false;
    progress.Update(press);
    return true;
  };
  int taken = 0;
  const int result = RunPresses(options.width, options.height, options.presses, take, taken);
  if (failure) return failure;
  const std::string written = WrittenText(::written, options.presses);
  // The program said why on the standard error stream.
  if (result != 0) return Failure{written, EXIT_FAILED};
  if (taken < options.presses) {
    return Failure{"the program ended before its last press; " + written, EXIT_FAILED};
  }
  return std::nullopt;
}

int Render(const RenderOptions& options) {
  if (!CanAllocate(options)) {
    return Fail("--size " + SizeText(options) + ": too large to allocate", EXIT_BAD_ARGUMENT);
  }

  // The stop's thread may end the process at any moment, also after Render has returned: what it
  // uses is its own copy or lives until the process ends.
  ProgressLine* const progress = new ProgressLine(stderr, options.presses);
  interruption::Install([progress, presses = options.presses] {
    OutputFolder::LetGoAtOnce();
    progress->Clear();
    Fail("interrupted; " + WrittenText(written, presses), interruption::EXIT_INTERRUPTED);
  });
  std::unique_ptr<OutputFolder> output = OutputFolder::Open(options.outputDirectory, [&options] {
    if (portable::IsTerminal(stderr)) {
      Fail("waiting for another run into " + DirectoryText(options) + " to end", 0);
    }
  });
  if (output == nullptr) {
    return Fail(
        DirectoryText(options) + ": cannot be created or written (" + std::strerror(errno) + ")",
        EXIT_BAD_ARGUMENT);
  }

  bool skipped = false;
  const std::optional<Failure> failure = RenderPresses(options, *output, *progress, skipped);
  progress->Clear();
  const bool flushed = !failure && output->Flush();
  const int reason = errno;
  output.reset();  // the next run's turn
  if (failure) return Fail(failure->message, failure->code);
  if (!flushed) {
    return Fail(DirectoryText(options) + ": the pictures are in place, but cannot be flushed to " +
                    "the disk (" + std::strerror(reason) + ")",
                EXIT_BAD_ARGUMENT);
  }
  if (skipped) return EXIT_BAD_ARGUMENT;

  const int count = options.presses;
  return Print("Wrote " + std::to_string(count) + (count == 1 ? " picture" : " pictures") + " of " +
               SizeText(options) + " to " + EscapedArgument(options.outputDirectory) + ": " +
               (count == 1 ? "" : PressFileName(1, options.format) + " ... ") +
               PressFileName(count, options.format) + "\n");
}

}  // namespace

int RunRenderer(int argc, const char* const* argv) {
  portable::GuardStandardOutput();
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

  portable::FailWritesPastTheFileSizeLimit();
  try {
    return Render(options);
  } catch (const char* message) {
    // The imaging classes throw plain message strings, most of them ending in a newline.
    const std::string text = message;
    return Fail(text.ends_with('\n') ? text.substr(0, text.size() - 1) : text, EXIT_FAILED);
  }
}
