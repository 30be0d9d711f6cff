#include "viewer/viewer_options.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "command_line/argument_error.h"

namespace {

ViewerOptions Parse(std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv{"tintflux"};
  argv.insert(argv.end(), arguments);
  return ParseViewerOptions(static_cast<int>(argv.size()), argv.data());
}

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
  EXPECT_FALSE(Parse({"--scale", "auto"}).scale.has_value());
  EXPECT_EQ(Parse({"--picture", "/home/me/p.bmp"}).picture, "/home/me/p.bmp");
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
