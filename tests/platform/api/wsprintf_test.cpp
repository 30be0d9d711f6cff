// wsprintfA: the conversions the program and its neighbours use, the returned length and the
// 1024-byte limit of the Windows formatter.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/api/declared_differences.h"
#include "platform/win32.h"

namespace {

// Room beyond the formatter's 1024 bytes, to see that it stops there.
constexpr std::size_t BUFFER_SIZE = 1100;
// No expected text here contains this byte, so a place that still holds it was never written.
constexpr char UNWRITTEN = '\x7F';

struct Buffer {
  // Filling the whole array keeps leftover memory from passing as output of the formatter.
  Buffer() { std::memset(bytes, UNWRITTEN, sizeof bytes); }
  char bytes[BUFFER_SIZE];
};

}  // namespace

TEST(Wsprintf, FormatsTheCaption) {
  struct Case {
    int pattern;
    const char* expected;
  };
  for (const Case& c : {Case{0, "# 0 - Press any key for next image"},
                        Case{5, "# 5 - Press any key for next image"},
                        Case{43, "#43 - Press any key for next image"},
                        Case{-5, "#-5 - Press any key for next image"}}) {
    Buffer buffer;
    // 34 is three characters for # and the number, plus 31 of fixed text. Width 2 pads 0 and 5
    // with a space, while 43 and -5 already fill it, so the length is the same for all four.
    EXPECT_EQ(wsprintfA(buffer.bytes, "#%2d - Press any key for next image", c.pattern), 34);
    EXPECT_STREQ(buffer.bytes, c.expected);
  }
}

TEST(Wsprintf, FormatsIntegers) {
  struct Case {
    const char* format;
    int value;
    const char* expected;
  };
  // The width counts the sign: -42 in %05d becomes -0042, with the zeros after the minus, and a -
  // flag cancels the 0 flag. With %#06X the prefix either counts toward the six (0X00FF) or comes
  // on top of six digits (0X0000FF). With %hd, 65535 cut to 16 bits reads as -1.
  const Case cases[] = {
      {"%d", 0, "0"},
      {"%i", -42, "-42"},
      {"%d", INT_MIN, "-2147483648"},
      {"%d", INT_MAX, "2147483647"},
      {"%2d", 123, "123"},
      {"[%5d]", -42, "[  -42]"},
      {"[%-5d]", -42, "[-42  ]"},
      {"[%05d]", -42, "[-0042]"},
      {"[%-05d]", 7, "[7    ]"},
      {"%.3d", 7, "007"},
      {"%u", -1, "4294967295"},
      {"%x", 255, "ff"},
      {"%X", 0xBEEF, "BEEF"},
      {"%x", -1, "ffffffff"},
      {"%08X", 0x1A2B, "00001A2B"},
      {"%#x", 255, "0xff"},
      {"%#06X", 255, HEX_PREFIX_ALWAYS_AND_BEYOND_WIDTH.Here() ? "0X0000FF" : "0X00FF"},
      {"%#x", 0, HEX_PREFIX_ALWAYS_AND_BEYOND_WIDTH.Here() ? "0x0" : "0"},
      {"%hd", 65535, SHORT_INTEGER_SIZE_IGNORED.Here() ? "65535" : "-1"},
      {"%hu", 65537, SHORT_INTEGER_SIZE_IGNORED.Here() ? "65537" : "1"},
      {"%c", 'A', "A"},
      {"[%3c]", 'A', "[  A]"},
      {"[%-3c]", 'A', "[A  ]"},
  };
  for (const Case& c : cases) {
    Buffer buffer;
    const int stored = wsprintfA(buffer.bytes, c.format, c.value);
    EXPECT_STREQ(buffer.bytes, c.expected) << c.format << " of " << c.value << "\n"
                                           << HEX_PREFIX_ALWAYS_AND_BEYOND_WIDTH.why << "\n"
                                           << SHORT_INTEGER_SIZE_IGNORED.why;
    EXPECT_EQ(stored, static_cast<int>(std::strlen(c.expected))) << c.format;
  }
}

TEST(Wsprintf, FormatsStrings) {
  struct Case {
    const char* format;
    const char* value;
    const char* expected;
  };
  // Width only pads, so %2s leaves image whole; it is the precision in %.3s that cuts. A null
  // pointer must print as (null) instead of being read.
  const Case cases[] = {
      {"%s", "image", "image"},          {"[%8s]", "image", "[   image]"},
      {"[%-8s]", "image", "[image   ]"}, {"[%.3s]", "image", "[ima]"},
      {"[%2s]", "image", "[image]"},     {"%s", "", ""},
      {"%s", nullptr, "(null)"},
  };
  for (const Case& c : cases) {
    Buffer buffer;
    const int stored = wsprintfA(buffer.bytes, c.format, c.value);
    EXPECT_STREQ(buffer.bytes, c.expected) << c.format;
    EXPECT_EQ(stored, static_cast<int>(std::strlen(c.expected))) << c.format;
  }
}

TEST(Wsprintf, ReadsSeveralArgumentsInOrder) {
  Buffer buffer;
  // %% takes no argument; if it did, %-3u would not get the 7.
  EXPECT_EQ(wsprintfA(buffer.bytes, "%s %d%c %x%%|%-3u|", "pattern", 43, ':', 0xAB, 7u), 20);
  EXPECT_STREQ(buffer.bytes, "pattern 43: ab%|7  |");
}

TEST(Wsprintf, TakesNoArgumentForWhatItDoesNotUnderstand) {
  struct Case {
    const char* format;
    const char* expected;
  };
  // %f would take a double: Windows' formatter has no floating point.
  const bool dropped = UNKNOWN_CONVERSIONS_DROPPED.Here();
  // The only argument is 7, so %d can print it only if the unknown conversion before it took
  // nothing.
  for (const Case& c :
       {Case{"%f|%d", dropped ? "f|7" : "%f|7"}, Case{"%5.2f|%d", dropped ? "   f|7" : "%5.2f|7"},
        Case{"%q%d", dropped ? "q7" : "%q7"}, Case{"%d%", dropped ? "7" : "7%"},
        Case{"100%%", "100%"}}) {
    Buffer buffer;
    const int stored = wsprintfA(buffer.bytes, c.format, 7);
    EXPECT_STREQ(buffer.bytes, c.expected) << c.format << "\n" << UNKNOWN_CONVERSIONS_DROPPED.why;
    EXPECT_EQ(stored, static_cast<int>(std::strlen(c.expected))) << c.format;
  }
}

TEST(Wsprintf, StoresAtMost1024BytesWithTheTerminator) {
  const std::string longText(2000, 'x');
  struct Case {
    const char* what;
    const char* format;
    const char* argument;
  };
  // The text kept is 1023 characters either way; only the returned count differs.
  const int full = FULL_BUFFER_COUNTS_ITS_TERMINATOR.Here() ? 1024 : 1023;
  // The limit is passed in three ways: by an argument, by the format's own text and by padding.
  for (const Case& c :
       {Case{"a long argument", "ab%s", longText.c_str()},
        Case{"a long format", longText.c_str(), ""}, Case{"a wide field", "%3000s", "x"}}) {
    Buffer buffer;
    EXPECT_EQ(wsprintfA(buffer.bytes, c.format, c.argument), full)
        << c.what << "\n"
        << FULL_BUFFER_COUNTS_ITS_TERMINATOR.why;
    EXPECT_EQ(std::strlen(buffer.bytes), 1023u) << c.what;
    // Bytes 0 to 1023 may be written, so index 1024 is the first that must keep its fill.
    EXPECT_EQ(buffer.bytes[1024], UNWRITTEN) << c.what;
  }
  Buffer exact;
  // 1022 characters and the terminator take 1023 bytes, so the plain length comes back. One more
  // character fills all 1024, and the call returns the same count as for cut text although nothing
  // was lost: the result alone can't tell the two apart.
  EXPECT_EQ(wsprintfA(exact.bytes, "%s", longText.substr(0, 1022).c_str()), 1022);
  EXPECT_EQ(wsprintfA(exact.bytes, "%s", longText.substr(0, 1023).c_str()), full);
  EXPECT_EQ(std::string(exact.bytes), longText.substr(0, 1023));
}
