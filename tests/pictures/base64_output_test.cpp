/*
 * Feeds bytes to Base64Output in pieces of various sizes and compares what reaches a MemorySink
 * after Finish, including padding and a sink that runs out of room.
 */
#include "pictures/base64_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pictures/memory_sink.h"

namespace {

// The text of `bytes` put in pieces of `piece` bytes.
std::string Encoded(const std::string& bytes, std::size_t piece) {
  MemorySink sink;
  Base64Output text(sink);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    EXPECT_TRUE(text.Put(data + at, std::min(piece, bytes.size() - at)));
  }
  EXPECT_TRUE(text.Finish());
  return {sink.bytes.begin(), sink.bytes.end()};
}

TEST(Base64Output, TheStandardsVectorsInAnyPieces) {
  // The last vector reaches both special characters: 00 FF FE splits into the six-bit values 0,
  // 15, 63 and 62, which are "AP/+". Its explicit length keeps the leading null byte.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\xfe\x03\xbf", 5), "AP/+A78="},
  };
  for (const auto& [bytes, text] : vectors) {
    // None of these sizes is a multiple of 3, so longer inputs have groups split between calls to
    // Put.
    for (const std::size_t piece : {1, 2, 4, 100}) EXPECT_EQ(Encoded(bytes, piece), text) << piece;
  }
}

TEST(Base64Output, LongTextIsWrittenWhole) {
  // Long enough to be written in several parts: 3 * 40000 bytes of "abc" is "YWJj" 40000 times.
  std::string bytes;
  std::string text;
  for (int i = 0; i < 40000; ++i) {
    bytes += "abc";
    text += "YWJj";
  }
  EXPECT_EQ(Encoded(bytes + "a", 7), text + "YQ==");
}

TEST(Base64Output, AFailedWriteIsReported) {
  MemorySink sink;
  // Four bytes need eight characters, more than this room allows.
  sink.room = 3;
  Base64Output text(sink);
  const std::uint8_t bytes[] = {1, 2, 3, 4};
  // The result is ignored because the text may still be held back here; Finish has to report the
  // failure.
  text.Put(bytes, sizeof bytes);
  EXPECT_FALSE(text.Finish());
}

}  // namespace
