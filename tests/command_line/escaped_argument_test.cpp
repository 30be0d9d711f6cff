/*
 * Checks that control characters and bytes that are not valid UTF-8 come out as visible escapes,
 * while well-formed accented letters, symbols and emoji stay readable.
 */
#include "command_line/escaped_argument.h"

#include <gtest/gtest.h>

#include <string>

TEST(EscapedArgument, ShowsWhatATerminalWouldObeyAsText) {
  struct Case {
    std::string argument;
    std::string shown;
  };
  // Well-formed bytes are not enough to be kept: c2 9b is valid UTF-8 for the control U+009B, so
  // both bytes are escaped. The last row encodes U+110000, one past the highest code point, and
  // all four of its bytes are escaped.
  const Case cases[] = {
      {"", ""},
      {"out/press folder", "out/press folder"},
      {"C:\\Temp\\tintflux.bmp", "C:\\Temp\\tintflux.bmp"},
      {"--presses=\x1b[2J\x1b]0;owned\x07", "--presses=\\x1b[2J\\x1b]0;owned\\x07"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"Bilder/M\xc3\xbcll \xe2\x82\xac \xf0\x9f\x8e\xa8",
       "Bilder/M\xc3\xbcll \xe2\x82\xac \xf0\x9f\x8e\xa8"},
      {"c1 \xc2\x9b"
       "31m",
       "c1 \\xc2\\x9b31m"},  // the one-byte CSI, as UTF-8
      {"raw \x9b"
       "31m",
       "raw \\x9b31m"},                    // and as a lone byte
      {"cut \xe2\x82", "cut \\xe2\\x82"},  // a character cut short
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"too big \xf4\x90\x80\x80", "too big \\xf4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapedArgument(c.argument), c.shown) << c.shown;
}
