/*
 * Turns argument lists into viewer options and checks the fields, or the exact text of the
 * ArgumentError thrown. Parse and Refusal give the parser arguments alone; ParseUnder adds the
 * window text that the environment would supply. For the window to draw into, --window-id comes
 * before the environment, and the environment before --root.
 */
#include "viewer/viewer_options.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "command_line/argument_error.h"

namespace {

// The program name goes in first, as in main's argv. No null pointer follows the last argument, so
// the parser has to go by the count.
ViewerOptions Parse(std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv{"tintflux"};
  argv.insert(argv.end(), arguments);
  return ParseViewerOptions(static_cast<int>(argv.size()), argv.data());
}

// Gives the refusal's text, or a marker that matches no expected message when the arguments were
// accepted. An exception of another type passes through and fails the test.
std::string Refusal(std::initializer_list<const char*> arguments) {
  try {
    Parse(arguments);
  } catch (const ArgumentError& error) {
    return error.what();
  }
  return "(accepted)";
}

}  // namespace

TEST(ViewerOptionsTest, NoArgumentsMeanTheProgramAsItIs) {
  const ViewerOptions options = Parse({});
  EXPECT_FALSE(options.scale.has_value());
  EXPECT_FALSE(options.fullscreen);
  EXPECT_FALSE(options.picture.has_value());
  EXPECT_FALSE(options.help);
  EXPECT_FALSE(options.version);
}

TEST(ViewerOptionsTest, ReadsEachOptionInBothSpellings) {
  EXPECT_EQ(Parse({"--scale", "3"}).scale, 3);
  EXPECT_EQ(Parse({"--scale=8"}).scale, 8);
  EXPECT_EQ(Parse({"--scale=1"}).scale, 1);
  // auto leaves the scale empty, the same result as leaving the option out.
  EXPECT_FALSE(Parse({"--scale", "auto"}).scale.has_value());
  EXPECT_EQ(Parse({"--picture", "/home/me/p.bmp"}).picture, "/home/me/p.bmp");
  // The split is at the first =, so a path may contain one itself.
  EXPECT_EQ(Parse({"--picture=a=b.bmp"}).picture, "a=b.bmp");
  const ViewerOptions all = Parse({"--fullscreen", "--scale", "2", "--picture", "x.bmp"});
  EXPECT_TRUE(all.fullscreen);
  EXPECT_EQ(all.scale, 2);
  EXPECT_EQ(all.picture, "x.bmp");
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_TRUE(Parse({"-h"}).help);
  EXPECT_TRUE(Parse({"--version"}).version);
}

TEST(ViewerOptionsTest, RefusesBadArgumentsNamingThem) {
  // A value is taken from the next argument even if it starts with a dash, so -1 is refused as a
  // scale and not as an unknown option. Both spellings count towards a repeat. Control bytes
  // appear in the message as \x escapes, so printing it sends the terminal no control sequence.
  const struct {
    std::initializer_list<const char*> arguments;
    const char* message;
  } cases[] = {
      {{"--scale", "0"}, "--scale 0: expected auto or a whole number from 1 to 8"},
      {{"--scale", "9"}, "--scale 9: expected auto or a whole number from 1 to 8"},
      {{"--scale=2.5"}, "--scale 2.5: expected auto or a whole number from 1 to 8"},
      {{"--scale", "-1"}, "--scale -1: expected auto or a whole number from 1 to 8"},
      {{"--scale"}, "--scale: missing its value"},
      {{"--picture"}, "--picture: missing its value"},
      {{"--picture="}, "--picture: an empty path cannot be saved to"},
      {{"--scale", "2", "--scale=auto"}, "--scale: given more than once"},
      {{"--picture", "a", "--picture", "b"}, "--picture: given more than once"},
      {{"--fullscreen", "--fullscreen"}, "--fullscreen: given more than once"},
      {{"--bogus"}, "--bogus: unknown argument (see --help)"},
      {{"picture.bmp"}, "picture.bmp: unknown argument (see --help)"},
      {{"--fullscreen=yes"}, "--fullscreen=yes: unknown argument (see --help)"},
      {{"\x1b]0;owned\x07"}, "\\x1b]0;owned\\x07: unknown argument (see --help)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.arguments), c.message);
}

namespace {

// Hands the window text over as a parameter rather than through the process environment, so the
// cases leave nothing behind for one another.
ViewerOptions ParseUnder(const char* screensaverWindow,
                         std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv{"tintflux"};
  argv.insert(argv.end(), arguments);
  return ParseViewerOptions(static_cast<int>(argv.size()), argv.data(), screensaverWindow);
}

}  // namespace

TEST(ViewerOptionsTest, ChoosesTheWindowToDrawInto) {
  const struct {
    const char* environment;
    std::initializer_list<const char*> arguments;
    bool screensaver;
    // Empty while `screensaver` is true means the root window itself. Decimal and 0x forms agree:
    // 0x2a0000B is 44040192 + 11 = 44040203.
    std::optional<unsigned long> id;
  } cases[] = {
      {nullptr, {}, false, std::nullopt},
      {"", {}, false, std::nullopt},
      {nullptr, {"--root"}, true, std::nullopt},
      {"", {"--root"}, true, std::nullopt},
      {nullptr, {"--window-id", "0x2a0000B"}, true, 0x2a0000B},
      {nullptr, {"--window-id=44040203"}, true, 44040203},
      {nullptr, {"--window-id", "0xFFFFFFFF"}, true, 0xFFFFFFFF},
      // The daemon's window stands for the root it covers.
      {"0x1c00003", {}, true, 0x1c00003},
      {"0x1c00003", {"--root"}, true, 0x1c00003},
      {"0x1c00003", {"--window-id", "7"}, true, 7},
      // The daemon's settings preview gives both: the window id wins.
      {nullptr, {"--root", "--window-id", "5"}, true, 5},
      {"0x1c00003", {"--window-id", "0x9", "--root"}, true, 9},
  };
  for (const auto& c : cases) {
    const ViewerOptions options = ParseUnder(c.environment, c.arguments);
    EXPECT_EQ(options.screensaver.has_value(), c.screensaver);
    // A failed EXPECT does not stop the test, so the optional is looked into only if it holds a
    // value.
    if (options.screensaver) {
      EXPECT_EQ(options.screensaver->id, c.id);
    }
  }
  // Leaving --next-every out gives 20, while an explicit 0 is kept as 0.
  EXPECT_EQ(Parse({"--root"}).nextEverySeconds, 20);
  EXPECT_EQ(Parse({"--root", "--next-every", "0"}).nextEverySeconds, 0);
  EXPECT_EQ(Parse({"--root", "--next-every=3600"}).nextEverySeconds, 3600);
}

TEST(ViewerOptionsTest, RefusesScreensaverArgumentsThatCannotWork) {
  // Ids run from 1 to 0xFFFFFFFF; 0x100000000 is one too many for 32 bits. A bad environment value
  // is refused even with no arguments, and is named by its variable. --picture after --root and
  // --fullscreen under 0x5 get the same message, since a window from either source rules out the
  // options of the viewer's own window.
  const struct {
    const char* environment;
    std::initializer_list<const char*> arguments;
    const char* message;
  } cases[] = {
      {nullptr,
       {"--window-id", "0"},
       "--window-id 0: expected a window id, decimal or 0x hexadecimal"},
      {nullptr,
       {"--window-id", "0x"},
       "--window-id 0x: expected a window id, decimal or 0x hexadecimal"},
      {nullptr,
       {"--window-id", "12ab"},
       "--window-id 12ab: expected a window id, decimal or 0x hexadecimal"},
      {nullptr,
       {"--window-id", "0x100000000"},
       "--window-id 0x100000000: expected a window id, decimal or 0x hexadecimal"},
      {nullptr,
       {"--window-id", "-5"},
       "--window-id -5: expected a window id, decimal or 0x hexadecimal"},
      {"nonsense",
       {},
       "XSCREENSAVER_WINDOW=nonsense: expected a window id, decimal or 0x hexadecimal"},
      {nullptr,
       {"--root", "--next-every", "3601"},
       "--next-every 3601: expected a whole number of seconds from 0 to 3600"},
      {nullptr,
       {"--next-every", "5"},
       "--next-every: only with --root, --window-id or $XSCREENSAVER_WINDOW"},
      {nullptr,
       {"--root", "--picture", "p.bmp"},
       "--scale, --fullscreen and --picture are for the viewer's own window; drawing into another "
       "window fits the picture to it and saves nothing"},
      {"0x5",
       {"--fullscreen"},
       "--scale, --fullscreen and --picture are for the viewer's own window; drawing into another "
       "window fits the picture to it and saves nothing"},
  };
  for (const auto& c : cases) {
    std::string refusal = "(accepted)";
    try {
      ParseUnder(c.environment, c.arguments);
    } catch (const ArgumentError& error) {
      refusal = error.what();
    }
    EXPECT_EQ(refusal, c.message);
  }
}
