// What a window gets in WM_CHAR for typed text and Ctrl+letter, as a window of the ANSI code page.
#include "platform/portable/display/key_characters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace portable {
namespace {

struct TypedText {
  const char* name;  // what the test is called
  std::string utf8;
  std::vector<unsigned> characters;
};

// How the case reads in the test's name and its messages.
void PrintTo(const TypedText& text, std::ostream* out) { *out << text.name; }

class AnsiCharactersOf : public testing::TestWithParam<TypedText> {};

TEST_P(AnsiCharactersOf, GivesOneCharacterPerTypedCharacter) {
  EXPECT_EQ(AnsiCharacters(GetParam().utf8.c_str()), GetParam().characters);
}

INSTANTIATE_TEST_SUITE_P(
    Text, AnsiCharactersOf,
    testing::Values(
        TypedText{"Nothing", "", {}}, TypedText{"Ascii", "aZ5 .", {'a', 'Z', '5', ' ', '.'}},
        // Latin-1 letters are the code page's own: é is 0xE9, ß 0xDF, ÿ (the last) 0xFF.
        TypedText{"Latin1", "\xC3\xA9\xC3\x9F\xC3\xBF", {0xE9, 0xDF, 0xFF}},
        // Beyond Latin-1 the code page has no character: Ā (U+0100), €, an emoji.
        TypedText{
            "BeyondLatin1", "\xC4\x80-\xE2\x82\xAC-\xF0\x9F\x98\x80", {'?', '-', '?', '-', '?'}},
        // A sequence cut short is one '?' and the text goes on after it.
        TypedText{"CutShortAtTheEnd", "\xC3", {'?'}},
        TypedText{"CutShortBeforeALetter",
                  "\xC3"
                  "A",
                  {'?', 'A'}},
        TypedText{"ThreeBytesCutShort",
                  "\xE2\x82"
                  "b",
                  {'?', 'b'}}),
    [](const testing::TestParamInfo<TypedText>& info) { return std::string(info.param.name); });

TEST(ControlCharacter, CtrlLetterGivesOneToTwentySixWithOrWithoutShift) {
  EXPECT_EQ(ControlCharacter('a'), 1u);
  EXPECT_EQ(ControlCharacter('A'), 1u);
  EXPECT_EQ(ControlCharacter('c'), 3u);
  EXPECT_EQ(ControlCharacter('z'), 26u);
  EXPECT_EQ(ControlCharacter('Z'), 26u);
}

}  // namespace
}  // namespace portable
