// The renderer's command line, and the help text that states its facts from their definitions.
#include "render/render_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a program name in front, as argv[0] of a real command line, so each test lists only the
// arguments a user types. The vector is taken by value, so the insertion never reaches the
// caller's list.
RenderOptions Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "tintflux-render");
  return ParseRenderOptions(static_cast<int>(arguments.size()), arguments.data());
}

TEST(RenderOptions, DefaultsAreEveryPatternOnceAtTheViewersSize) {
  const RenderOptions options = Parse({"out"});
  EXPECT_EQ(options.presses, 44);
  EXPECT_EQ(options.width, 320);
  EXPECT_EQ(options.height, 240);
  EXPECT_STREQ(options.format.name, "bmp");
  EXPECT_FALSE(options.caption);
  EXPECT_EQ(options.outputDirectory, "out");
}

TEST(RenderOptions, ReadsEveryOptionInEitherSpelling) {
  // Mixes --name=value with --name value in one command line. 999 presses and a side of 16384 are
  // the largest values accepted, 1 the smallest side, and a lone "-" is taken as the output
  // folder, not as an option.
  const RenderOptions options =
      Parse({"--format=gif", "--caption", "--presses", "999", "--size=16384x1", "-"});
  EXPECT_STREQ(options.format.name, "gif");
  EXPECT_TRUE(options.caption);
  EXPECT_EQ(options.presses, 999);
  EXPECT_EQ(options.width, 16384);
  EXPECT_EQ(options.height, 1);
  EXPECT_EQ(options.outputDirectory, "-");
  EXPECT_STREQ(Parse({"--format", "png", "o"}).format.name, "png");
  // Help and version need no OUTDIR, though an empty command line is refused for lacking one.
  EXPECT_TRUE(Parse({"-h"}).help);
  EXPECT_TRUE(Parse({"--version"}).version);
}

TEST(RenderOptions, RefusesWithTheArgumentNamed) {
  // Each case pairs the arguments with how the error must begin; 1000 and 16385 are one past their
  // limits.
  const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
      {{"--format", "jpg", "o"}, "--format jpg: expected bmp, png, gif, webp or html"},
      {{"--presses", "1000", "o"}, "--presses 1000: expected a whole number from 1 to 999"},
      {{"--size", "16385x2", "o"}, "--size 16385x2: too large, each side can be at most 16384"},
      {{"--size", "2x0", "o"}, "--size 2x0: expected two positive whole numbers"},
      {{""}, "OUTDIR: an empty name cannot be created"},
      {{}, "OUTDIR: missing"},
      {{"a", "b"}, "b: only one OUTDIR can be given"},
  };
  for (const auto& [arguments, message] : cases) {
    try {
      Parse(arguments);
      // Reached only when Parse returns without throwing; the failure is not fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << message << ": accepted";
    } catch (const ArgumentError& error) {
      // Only the beginning is compared, so the error may go on after the expected text.
      EXPECT_EQ(std::string(error.what()).substr(0, message.size()), message);
    }
  }
}

TEST(RenderOptions, HelpStatesTheCountsAndTheGuarantee) {
  const std::string help = RenderUsage();
  EXPECT_NE(help.find("pattern k mod 44 "), std::string::npos);
  EXPECT_NE(help.find("1 ... 999 (default 44: every pattern once)"), std::string::npos);
  EXPECT_NE(help.find("each side 1 ... 16384"), std::string::npos);
  EXPECT_NE(help.find("SIGHUP"), std::string::npos);
  EXPECT_NE(help.find("every press file is whole, as it was before"), std::string::npos);
  EXPECT_NE(help.find("OUTDIR/.tintflux-render.lock"), std::string::npos);
  EXPECT_EQ(help.find("journal"), std::string::npos);
  for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    // The length leaves out the newline: a line from 0 with its newline at 100 has 100 characters
    // and passes, and the next starts at 101.
    EXPECT_LE(end - start, 100u) << help.substr(start, end - start);
  }
}

}  // namespace
