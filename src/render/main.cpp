// tintflux-render: writes the pictures the viewer saves after each key press, without a window.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "command_line/escaped_argument.h"
#include "render/picture_files.h"
#include "render/press_renderer.h"
#include "render/progress_line.h"
#include "render/render_options.h"
#include "render/staged_output.h"
#include "tintflux_version.h"

namespace {

constexpr int EXIT_RENDERED = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_BAD_ARGUMENT = 2;
constexpr int EXIT_INTERRUPTED = 130;

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "tintflux-render: %s\n", message.c_str());
  return code;
}

std::string PressFileName(int press, PictureFormat format) {
  char name[32];
  std::snprintf(name, sizeof name, "press-%03d.%s", press, FormatExtension(format));
  return name;
}

std::string SizeText(const RenderOptions& options) {
  return std::to_string(options.width) + "x" + std::to_string(options.height);
}

std::string DirectoryText(const RenderOptions& options) {
  return "OUTDIR " + EscapedArgument(options.outputDirectory);
}

constexpr const char* INTERRUPTED_TEXT = "interrupted; nothing was written";

// Renders every press into the staging folder; returns the reason it stopped early, or nothing.
std::optional<std::string> RenderPresses(const RenderOptions& options, PressRenderer& renderer,
                                         StagedOutput& output) {
  ProgressLine progress(stderr, options.presses);
  try {
    for (int press = 1; press <= options.presses; ++press) {
      renderer.Press();
      if (options.caption) renderer.DrawCaption();
      const std::string name = PressFileName(press, options.format);
      if (!renderer.Save(options.format, output.StagePath(name))) {
        if (interrupted) return INTERRUPTED_TEXT;
        return DirectoryText(options) + ": cannot write " + name + "; nothing was written";
      }
      progress.Update(press);
    }
  } catch (const PressRenderer::Stopped&) {
    return INTERRUPTED_TEXT;
  }
  if (interrupted) return INTERRUPTED_TEXT;
  return std::nullopt;
}

int Render(const RenderOptions& options) {
  std::optional<PressRenderer> renderer;
  try {
    renderer.emplace(options.width, options.height, interrupted);
  } catch (const PressRenderer::AllocationError&) {
    return Fail("--size " + SizeText(options) + ": too large to allocate", EXIT_BAD_ARGUMENT);
  } catch (const PressRenderer::Stopped&) {
    return Fail(INTERRUPTED_TEXT, EXIT_INTERRUPTED);
  }

  std::optional<StagedOutput> output;
  try {
    output.emplace(options.outputDirectory);
  } catch (const std::filesystem::filesystem_error& error) {
    return Fail(
        DirectoryText(options) + ": cannot be created or written (" + error.code().message() + ")",
        EXIT_BAD_ARGUMENT);
  }

  if (const auto failure = RenderPresses(options, *renderer, *output)) {
    output.reset();  // what the run made is gone before the message says so
    return Fail(*failure, interrupted ? EXIT_INTERRUPTED : EXIT_BAD_ARGUMENT);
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
  std::printf("Wrote %d %s of %s to %s: %s%s\n", count, count == 1 ? "picture" : "pictures",
              SizeText(options).c_str(), EscapedArgument(options.outputDirectory).c_str(),
              count == 1 ? "" : (PressFileName(1, options.format) + " ... ").c_str(),
              PressFileName(count, options.format).c_str());
  return EXIT_RENDERED;
}

}  // namespace

int main(int argc, char** argv) {
  RenderOptions options;
  try {
    options = ParseRenderOptions(argc, argv);
  } catch (const ArgumentError& error) {
    return Fail(error.what(), EXIT_BAD_ARGUMENT);
  }
  if (options.help) {
    std::fputs(RENDER_USAGE, stdout);
    return EXIT_RENDERED;
  }
  if (options.version) {
    std::puts("tintflux " TINTFLUX_VERSION);
    return EXIT_RENDERED;
  }

  if (!FormatBuilt(options.format)) {
    return Fail(std::string("--format ") + FormatExtension(options.format) +
                    ": not in this build, which writes BMP files only",
                EXIT_BAD_ARGUMENT);
  }

  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  try {
    return Render(options);
  } catch (const char* message) {
    // The imaging classes throw plain message strings, most of them ending in a newline.
    const std::string text = message;
    return Fail(text.ends_with('\n') ? text.substr(0, text.size() - 1) : text, EXIT_FAILED);
  }
}
