// The numbers and the path that the programs' help texts, the manual pages, the README and the
// manual state, against their one definition in the code: a new pattern or a wider range is made
// in the code, and this test then names every text that still says the old value.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/show_controller.h"
#include "patterns/pattern_generator.h"
#include "platform/portable/drivers/sdl/integer_scaling.h"
#include "render/render_options.h"

namespace {

std::string ProgramOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
  pclose(pipe);
  return output;
}

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The words a reader sees: roff's requests and escapes taken away, every run of white space one
// space, so that a phrase may be looked for across line breaks.
std::string Readable(std::string text) {
  text = std::regex_replace(text, std::regex(R"((^|\n)\.[A-Za-z]+[ \t]*)"), "$1");
  text = std::regex_replace(text, std::regex(R"(\\\(mu| × )"), "x");
  text = std::regex_replace(text, std::regex("…"), "...");
  text = std::regex_replace(text, std::regex("`"), "");
  text = std::regex_replace(text, std::regex(R"(\\\(\w\w|\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\([- ]))"), "$1");
  return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

struct Statement {
  std::string phrase;  // a regular expression whose one group is the value stated
  std::string value;   // the value of the definition
};

const std::string PATTERNS = std::to_string(PATTERN_COUNT);
const std::string LAST_PATTERN = std::to_string(PATTERN_COUNT - 1);
const std::string SCALES = std::to_string(portable::MAX_SCALE);
const std::string PRESSES = std::to_string(MAX_PRESSES);
const std::string SIDE = std::to_string(MAX_SIDE);
const std::string SIZE = std::to_string(PICTURE_WIDTH) + "x" + std::to_string(PICTURE_HEIGHT);
const std::string PATH = PicturePath;

struct Text {
  const char* name;
  std::string words;
  std::vector<Statement> statements;
};

std::vector<Text> Texts() {
  return {
      {"tintflux --help",
       Readable(ProgramOutput(std::string(TINTFLUX_VIEWER) + " --help")),
       {{R"(the next of the (\d+) patterns)", PATTERNS},
        {R"(N x N block, N = 1 \.\.\. (\d+))", SCALES},
        {R"(instead of (\S+))", PATH}}},
      {"tintflux-render --help",
       Readable(ProgramOutput(std::string(TINTFLUX_RENDER) + " --help")),
       {{R"(pattern k mod (\d+))", PATTERNS},
        {R"(default (\d+): every pattern once)", PATTERNS},
        {R"(key presses to replay, 1 \.\.\. (\d+))", PRESSES},
        {R"(each side 1 \.\.\. (\d+))", SIDE},
        {R"(default (\d+x\d+), the viewer's)", SIZE}}},
      {"tintflux.1",
       Readable(FileText(TINTFLUX_MAN_PAGES "/tintflux.1.in")),
       {{R"(a (\d+x\d+) picture drawn)", SIZE},
        {R"(one of (\d+) numbered patterns)", PATTERNS},
        {R"(after pattern (\d+) comes pattern 0)", LAST_PATTERN},
        {R"(N from 1 to (\d+))", SCALES},
        {R"(instead of (/\S+) \.)", PATH},
        {R"(8-bit (\d+x\d+) BMP file)", SIZE},
        {R"(FILES (\S+) The last pattern)", PATH}}},
      {"tintflux-render.1",
       Readable(FileText(TINTFLUX_MAN_PAGES "/tintflux-render.1.in")),
       {{R"(mod (\d+) with its fresh palette)", PATTERNS},
        {R"(key presses to replay, 1 to (\d+))", PRESSES},
        {R"(the default, (\d+), gives every pattern once)", PATTERNS},
        {R"(each side 1 to (\d+))", SIDE},
        {R"(the default is the viewer's, (\d+x\d+))", SIZE}}},
      {"README.md",
       Readable(FileText(TINTFLUX_SOURCE_DIR "/README.md")),
       {{R"(a (\d+x\d+) picture drawn)", SIZE},
        {R"(one of (\d+) numbered patterns)", PATTERNS},
        {R"(after pattern (\d+) comes pattern 0)", LAST_PATTERN},
        {R"(--scale N \(1 \.\.\. (\d+)\))", SCALES},
        {R"(instead of (/\S+) )", PATH},
        {R"(default (\d+), every pattern once)", PATTERNS}}},
      {"docs/manual.md",
       Readable(FileText(TINTFLUX_SOURCE_DIR "/docs/manual.md")),
       {{R"(N = 1 \.\.\. (\d+)\))", SCALES},
        {R"(default N = (\d+), every pattern once)", PATTERNS},
        {R"(every pattern once; at most (\d+)\))", PRESSES},
        {R"(pattern k mod (\d+))", PATTERNS},
        {R"(default (\d+x\d+), each side)", SIZE},
        {R"(each side at most (\d+))", SIDE},
        {R"(instead of (/\S+)\.)", PATH}}},
  };
}

TEST(DocumentedFacts, EveryTextStatesWhatTheCodeDefines) {
  for (const Text& text : Texts()) {
    ASSERT_GT(text.words.size(), 200u) << text.name << " could not be read";
    for (const Statement& statement : text.statements) {
      const std::regex phrase(statement.phrase);
      int found = 0;
      for (std::sregex_iterator match(text.words.begin(), text.words.end(), phrase), end;
           match != end; ++match, ++found) {
        EXPECT_EQ((*match)[1].str(), statement.value)
            << text.name << ": \"" << match->str() << "\"";
      }
      EXPECT_GT(found, 0) << text.name << " no longer says /" << statement.phrase << "/";
    }
  }
}

}  // namespace
