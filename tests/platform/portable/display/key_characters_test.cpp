// What a window gets in WM_CHAR for typed text and Ctrl+letter, as a window of the ANSI code page.
#include "platform/portable/display/key_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace portable {
namespace {

struct TypedText {
  std::string utf8;
  std::vector<unsigned> characters;
};

class AnsiCharactersOf : public testing::TestWithParam<TypedText> {};

TEST_P(AnsiCharactersOf, GivesOneCharacterPerTypedCharacter) {
  EXPECT_EQ(AnsiCharacters(GetParam().utf8.c_str()), GetParam().characters);
}

INSTANTIATE_TEST_SUITE_P(
    Text, AnsiCharactersOf,
    testing::Values(
        TypedText{"", {}}, TypedText{"aZ5 .", {'a', 'Z', '5', ' ', '.'}},
        // Latin-1 letters are the code page's own: é is 0xE9, ß 0xDF, ÿ (the last) 0xFF.
        TypedText{"\xC3\xA9\xC3\x9F\xC3\xBF", {0xE9, 0xDF, 0xFF}},
        // Beyond Latin-1 the code page has no character: Ā (U+0100), €, an emoji.
        TypedText{"\xC4\x80-\xE2\x82\xAC-\xF0\x9F\x98\x80", {'?', '-', '?', '-', '?'}},
        // A sequence cut short is one '?' and the text goes on after it.
        TypedText{"\xC3", {'?'}},
        TypedText{"\xC3"
                  "A",
                  {'?', 'A'}},
        TypedText{"\xE2\x82"
                  "b",
                  {'?', 'b'}}));

TEST(ControlCharacter, CtrlLetterGivesOneToTwentySixWithOrWithoutShift) {
  EXPECT_EQ(ControlCharacter('a'), 1u);
  EXPECT_EQ(ControlCharacter('A'), 1u);
  EXPECT_EQ(ControlCharacter('c'), 3u);
  EXPECT_EQ(ControlCharacter('z'), 26u);
  EXPECT_EQ(ControlCharacter('Z'), 26u);
}

}  // namespace
}  // namespace portable
