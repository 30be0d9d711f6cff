/*
 * Checks the base64 writer by sending bytes through it into a scratch file and comparing the text
 * read back. Encoded does the round trip: it splits the input into pieces, finishes the text,
 * closes the file and returns its contents. Results must not depend on where the pieces are cut.
 */
#include "formats/base64_output.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "formats/output_file.h"
#include "scratch_folder.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text of `bytes` put in pieces of `piece` bytes.
std::string Encoded(const std::string& bytes, std::size_t piece) {
  // Declared first, so it is destroyed last and the folder goes only after the writer and the file
  // object.
  const ScratchFolder folder;
  const std::string path = folder.Path("text");
  OutputFile file(path);
  Base64Output text(file);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    EXPECT_TRUE(text.Put(data + at, std::min(piece, bytes.size() - at)));
  }
  // Only here is the input known to be over, so a group of one or two bytes can be padded: "f"
  // becomes "Zg==".
  EXPECT_TRUE(text.Finish());
  EXPECT_TRUE(file.Close());
  return ReadText(path);
}

TEST(Base64Output, TheStandardsVectorsInAnyPieces) {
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
  // Pieces of 7 bytes cut across the groups of three, and the extra "a" forces padding at the very
  // end.
  EXPECT_EQ(Encoded(bytes + "a", 7), text + "YQ==");
}

TEST(Base64Output, AFailedWriteIsReported) {
  const ScratchFolder folder;
  OutputFile file(folder.Path("missing/text"));
  Base64Output text(file);
  const std::uint8_t byte = 1;
  // The result of Put is ignored on purpose: Finish is the call that must report the failure.
  text.Put(&byte, 1);
  EXPECT_FALSE(text.Finish());
}

}  // namespace
