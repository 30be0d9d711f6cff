/*
 * Checks the command-line helpers with tables of inputs and expected results: the escaping of
 * arguments for display, the parsing of whole numbers, and the reader that splits a command line
 * into options, values and plain arguments. For the reader, a helper turns a whole pass into one
 * string, so that a row can check order, values and the final error together.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "command_line/argument_error.h"
#include "command_line/argument_reader.h"
#include "command_line/escaped_argument.h"
#include "command_line/whole_number.h"

TEST(EscapedArgumentTest, ShowsControlsAndBrokenBytesAsEscapesAndKeepsText) {
  // The raw text is a std::string because one row holds a null byte: its length, 6, is given so
  // that the text does not end after "nul". The literal with \x9b is split because a hex escape
  // would take the digits 31 as well.
  const struct {
    std::string raw;
    std::string shown;
  } cases[] = {
      {"--size", "--size"},
      {"", ""},
      {"a b/c.bmp", "a b/c.bmp"},
      {"\x1b[2J", "\\x1b[2J"},
      {"line\nnext\r\tend", "line\\nnext\\r\\tend"},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0in", 6), "nul\\x00in"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa8"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},                    // C1 control sequence introducer
      {"\xc3", "\\xc3"},                    // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},           // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // surrogate
      {"\xff\xfe", "\\xff\\xfe"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapedArgument(c.raw), c.shown) << c.shown;
}

TEST(WholeNumberTest, AcceptsOnlyPlainDecimalNumbersThatFit) {
  const struct {
    const char* text;
    bool accepted;
    int value;
  } cases[] = {
      {"0", true, 0},           {"44", true, 44}, {"2147483647", true, 2147483647},
      {"2147483648", false, 0}, {"", false, 0},   {"+3", false, 0},
      {"-3", false, 0},         {"3x", false, 0}, {" 3", false, 0},
      {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    // No accepted row expects -1, so a match below proves that the parser stored its result. For
    // refused rows the value is left unchecked.
    int value = -1;
    EXPECT_EQ(ParseWholeNumber(c.text, value), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

namespace {

// What a reader makes of a command line, one "argument[=value]" per argument, or the error.
std::string Read(std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv{"program"};
  argv.insert(argv.end(), arguments);
  // Only the options listed here take a value. --flag is left out, which is why its rows show an
  // empty value and why --flag=x is not recognised as that option.
  ArgumentReader reader(static_cast<int>(argv.size()), argv.data(), {"--size", "--name"});
  std::string seen;
  try {
    while (reader.Next()) {
      const bool option =
          reader.IsOption("--size") || reader.IsOption("--name") || reader.IsOption("--flag");
      // The bar marks a recognised option, which tells an empty value, [--name=|], from a plain
      // argument, [out].
      seen += "[" + std::string(reader.Argument());
      if (option) seen += "|" + std::string(reader.Value());
      seen += "]";
    }
  } catch (const ArgumentError& error) {
    // What was read before the error stays in front of it. A missing value gives "[out]error: ..."
    // with no opened bracket for --size, so the error must come before Argument is recorded.
    seen += std::string("error: ") + error.what();
  }
  return seen;
}

}  // namespace

TEST(ArgumentReaderTest, TakesValuesEitherWayAndCountsEveryOptionOnce) {
  const struct {
    std::initializer_list<const char*> arguments;
    const char* seen;
  } cases[] = {
      {{}, ""},
      {{"--size", "3x4", "out"}, "[--size|3x4][out]"},
      {{"--size=3x4", "--name="}, "[--size=3x4|3x4][--name=|]"},
      {{"--name", "--size"}, "[--name|--size]"},  // the value may look like an option
      {{"--name=a=b"}, "[--name=a=b|a=b]"},
      {{"--flag", "--flag=x"}, "[--flag|][--flag=x]"},  // a flag takes no value
      {{"out", "--size"}, "[out]error: --size: missing its value"},
      {{"--size", "1x1", "--size=2x2"}, "[--size|1x1]error: --size: given more than once"},
      {{"--flag", "--flag"}, "[--flag|]error: --flag: given more than once"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.arguments), c.seen);
}
