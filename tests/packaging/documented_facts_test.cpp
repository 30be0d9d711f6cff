// The numbers and the path that the programs' help texts, the manual pages, the README, the
// manual and the packages' texts state, against their one definition in the code: a new pattern
// or a wider range is made in the code, and this test then names every text that still says the
// old value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/show_controller.h"
#include "patterns/pattern_generator.h"
#include "platform/portable/drivers/presenting/integer_scaling.h"
#include "render/picture_formats.h"
#include "render/render_options.h"

namespace {

// The shell runs the command and only its standard output is collected; the exit status is not
// looked at. A pipe that cannot be opened gives an empty string, and a program that fails before
// printing its help gives little or none, which the length check in the first test reports.
std::string ProgramOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  // A read may end anywhere in the text and adds no terminator, so exactly the bytes read are
  // appended; zero, at the end or on an error, stops the loop.
  for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, read);
  pclose(pipe);
  return output;
}

// A file that cannot be opened is no error here: nothing is inserted and the result is empty, so
// the caller has to notice it by length.
std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty string is found at every position and
// the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The words a reader sees: roff's requests and escapes taken away, every run of white space one
// space, so that a phrase may be looked for across line breaks.
std::string Readable(const std::string& source) {
  std::string text;
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    // Only a dot followed by a letter counts as a request. Its name goes and its arguments stay,
    // as they are shown to the reader: ".SH FILES" becomes " FILES", and a request without
    // arguments becomes an empty line.
    if (line.size() > 1 && line[0] == '.' && std::isalpha(static_cast<unsigned char>(line[1]))) {
      const std::size_t words = line.find_first_of(" \t");
      line = words == std::string::npos ? "" : line.substr(words);
    }
    // The line end goes back in so that the last word of one line and the first of the next stay
    // apart; the last loop turns it into a space.
    text += line + "\n";
  }
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\\(mu", "x"},
                                 {" \u00d7 ", "x"},
                                 {"\u2026", "..."},
                                 {"`", ""},
                                 {"\\-", "-"},
                                 {"\\ ", " "},
                                 {"\\(lq", ""},
                                 {"\\(rq", ""},
                                 {"\\fB", ""},
                                 {"\\fI", ""},
                                 {"\\fR", ""},
                                 {"\\fP", ""}}) {
    ReplaceAll(text, from, to);
  }
  std::string words;
  for (char c : text) {
    // The cast matters because the texts hold UTF-8 bytes, which may be negative as plain char,
    // and isspace is not defined for those. White space at the very start is dropped, and a run at
    // the end leaves one space.
    const bool space = std::isspace(static_cast<unsigned char>(c));
    if (!space)
      words += c;
    else if (!words.empty() && words.back() != ' ')
      words += ' ';
  }
  return words;
}

// A statement of a value: the words before it, and those that follow it at once.
struct Statement {
  std::string before;
  // This tells apart places that share the same words before the value. When it is empty, anything
  // may follow.
  std::string after;
  std::string value;  // the value of the definition
};

// The value stated at `start`: a number or size (digits and 'x'), or for a path everything from
// a '/' up to the next space, without the full stop that may end a sentence. Empty when none is
// there or the words do not go on with `after`.
std::string StatedValue(const std::string& words, std::size_t start, const Statement& statement) {
  // The definition decides which kind of value is looked for, not the text, so `value` must not be
  // empty.
  const bool path = statement.value.front() == '/';
  std::size_t end = start;
  for (; end < words.size(); ++end) {
    const char c = words[end];
    if (path ? c == ' ' : !(std::isdigit(static_cast<unsigned char>(c)) || c == 'x')) break;
  }
  std::string value = words.substr(start, end - start);
  if (value.empty()) return "";
  // With "N from 1 to " before and "." after, the words "N from 1 to 8." yield "8", while "N from
  // 1 to 8 or" yields nothing. `end` is at most the length of the words, so the comparison stays
  // in range, and a text that stops too early simply does not match.
  if (words.compare(end, statement.after.size(), statement.after) != 0) return "";
  if (path && value.front() != '/') return "";
  // The path ran up to the space and took the full stop with it: "/a/b." becomes "/a/b". For the
  // same reason the words after a path can only be empty or begin with a space.
  if (path && value.back() == '.') value.pop_back();
  return value;
}

const std::string PATTERNS = std::to_string(PATTERN_COUNT);
// Patterns are numbered from 0, so the last one is the count less one.
const std::string LAST_PATTERN = std::to_string(PATTERN_COUNT - 1);
const std::string SCALES = std::to_string(portable::MAX_SCALE);
const std::string PRESSES = std::to_string(MAX_PRESSES);
const std::string SIDE = std::to_string(MAX_SIDE);
const std::string SIZE = std::to_string(PICTURE_WIDTH) + "x" + std::to_string(PICTURE_HEIGHT);
const std::string PATH = PicturePath;

struct Text {
  // Shown in failure messages, and also the key by which the test of the format lists finds its
  // text; a name changed here must be changed there too.
  const char* name;
  std::string words;
  std::vector<Statement> statements;
};

// Each call runs both programs and reads the files again. The phrases must be written as Readable
// leaves them: single spaces, no backquotes, "..." for an ellipsis. One `before` may serve several
// statements, as "(default " does for the pattern count and the picture size, if `after` differs.
std::vector<Text> Texts() {
  return {
      {"tintflux --help",
       Readable(ProgramOutput(std::string(TINTFLUX_VIEWER) + " --help")),
       {{"the next of the ", " patterns", PATTERNS},
        {"N x N block, N = 1 ... ", ";", SCALES},
        {"instead of ", "", PATH}}},
      {"tintflux-render --help",
       Readable(ProgramOutput(std::string(TINTFLUX_RENDER) + " --help")),
       {{"pattern k mod ", " ", PATTERNS},
        {"(default ", ": every pattern once", PATTERNS},
        {"key presses to replay, 1 ... ", " ", PRESSES},
        {"each side 1 ... ", " ", SIDE},
        {"(default ", ", the viewer's", SIZE}}},
      {"tintflux.1",
       Readable(FileText(TINTFLUX_MAN_PAGES "/tintflux.1.in")),
       {{"a ", " picture drawn", SIZE},
        {"one of ", " numbered patterns", PATTERNS},
        {"after pattern ", " comes pattern 0", LAST_PATTERN},
        {"N from 1 to ", ".", SCALES},
        {"instead of ", "", PATH},
        {"8-bit ", " BMP file", SIZE},
        {"FILES ", "", PATH}}},
      {"tintflux-render.1",
       Readable(FileText(TINTFLUX_MAN_PAGES "/tintflux-render.1.in")),
       {{"mod ", " with its fresh palette", PATTERNS},
        {"key presses to replay, 1 to ", ";", PRESSES},
        {"the default, ", ", gives every pattern once", PATTERNS},
        {"each side 1 to ", ";", SIDE},
        {"the default is the viewer's, ", ".", SIZE}}},
      {"README.md",
       Readable(FileText(TINTFLUX_SOURCE_DIR "/README.md")),
       {{"a ", " picture drawn", SIZE},
        {"one of ", " numbered patterns", PATTERNS},
        {"after pattern ", " comes pattern 0", LAST_PATTERN},
        {"--scale N (1 ... ", ")", SCALES},
        {"instead of ", "", PATH},
        {"(default ", ", every pattern once", PATTERNS}}},
      {"docs/manual.md",
       Readable(FileText(TINTFLUX_SOURCE_DIR "/docs/manual.md")),
       {{"(N = 1 ... ", ")", SCALES},
        {"(default N = ", ", every pattern once", PATTERNS},
        {"every pattern once; at most ", ")", PRESSES},
        {"pattern k mod ", " ", PATTERNS},
        {"(default ", ", each side", SIZE},
        {"each side at most ", ")", SIDE},
        {"instead of ", "", PATH},
        {"after pattern ", " comes pattern 0", LAST_PATTERN},
        {"--presses ", " show", PATTERNS},
        {"... press-0", ".html", PATTERNS}}},
      {"packaging/linux/tintflux.xml",
       Readable(FileText(TINTFLUX_SOURCE_DIR "/packaging/linux/tintflux.xml")),
       {{"one of ", " patterns drawn", PATTERNS}}},
      {"packaging/linux/org.tintflux.Tintflux.metainfo.xml",
       Readable(
           FileText(TINTFLUX_SOURCE_DIR "/packaging/linux/org.tintflux.Tintflux.metainfo.xml")),
       {{"a ", " picture drawn", SIZE}, {"one of ", " numbered", PATTERNS}}},
      {"packaging/cpack.cmake (the .deb's description)",
       Readable(FileText(TINTFLUX_SOURCE_DIR "/packaging/cpack.cmake")),
       {{"a ", " picture drawn", SIZE}, {"one of ", "\"", PATTERNS}}},
      {"packaging/windows/README.txt.in",
       Readable(FileText(TINTFLUX_SOURCE_DIR "/packaging/windows/README.txt.in")),
       {{"one of ", " numbered patterns", PATTERNS},
        {"after pattern ", " comes pattern 0", LAST_PATTERN},
        {"(default N = ", ", every pattern once", PATTERNS}}},
  };
}

TEST(DocumentedFacts, EveryTextStatesWhatTheCodeDefines) {
  for (const Text& text : Texts()) {
    // An unreadable source arrives as an empty or very short text. The assertion ends the whole
    // test there, rather than reporting each of its statements as missing.
    ASSERT_GT(text.words.size(), 200u) << text.name << " could not be read";
    for (const Statement& statement : text.statements) {
      int found = 0;
      // Every occurrence is visited, not just the first, so an outdated second mention is reported
      // even when the first is right.
      for (std::size_t at = text.words.find(statement.before); at != std::string::npos;
           at = text.words.find(statement.before, at + 1)) {
        const std::size_t start = at + statement.before.size();
        const std::string value = StatedValue(text.words, start, statement);
        // Short beginnings such as "a " turn up all over a text; those without a value and the
        // right words behind it are not statements and are passed over.
        if (value.empty()) continue;
        ++found;
        EXPECT_EQ(value, statement.value)
            << text.name << ": \"" << statement.before << value << statement.after << "\"";
      }
      // Without this, a reworded sentence would match nowhere and its value would go unchecked
      // while the test still passed.
      EXPECT_GT(found, 0) << text.name << " no longer says \"" << statement.before << "...\"";
    }
  }
}

// The list of formats at `at` in `words`, as "a|b|c" whether the text puts spaces
// around the bars or not; empty when none follows.
std::string ListedFormats(const std::string& words, std::size_t at) {
  std::string list;
  for (;;) {
    // Names consist of lower-case letters and digits, so the first other character ends one. From
    // "a | b]" the loop takes "a", steps over the three characters of the bar, takes "b" and stops
    // at the bracket with "a|b".
    const std::size_t end = words.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", at);
    list += words.substr(at, end - at);
    if (words.compare(end, 1, "|") == 0) {
      at = end + 1;
    } else if (words.compare(end, 3, " | ") == 0) {
      at = end + 3;
    } else {
      return list;
    }
    list += '|';
  }
}

TEST(DocumentedFacts, EveryListOfTheFormatsIsTheRenderersTable) {
  // Joined in the table's own order, so a text must list the formats in that order as well as
  // completely.
  std::string formats;
  for (const PictureFormat& format : PictureFormats()) {
    if (!formats.empty()) formats += '|';
    formats += format.name;
  }
  // The manual page states the list twice. Its phrases look odd because Readable removes request
  // names but keeps the spaces and quotation marks of their arguments.
  const std::vector<std::pair<std::string, std::string>> lists = {
      {"tintflux-render.1", "[ --format "},
      {"tintflux-render.1", "--format \" \" "},
      {"README.md", "[--format "},
      {"docs/manual.md", "[--format "},
  };
  // Kept in a variable because the iterators found below point into it.
  const std::vector<Text> texts = Texts();
  for (const auto& [name, before] : lists) {
    const auto text = std::find_if(texts.begin(), texts.end(),
                                   [&](const Text& candidate) { return name == candidate.name; });
    ASSERT_NE(text, texts.end()) << name;
    // Only the first occurrence is compared, so a further list in the same text needs an entry of
    // its own with distinct words before it.
    const std::size_t at = text->words.find(before);
    ASSERT_NE(at, std::string::npos) << name << " no longer says \"" << before << "...\"";
    EXPECT_EQ(ListedFormats(text->words, at + before.size()), formats)
        << name << ": \"" << before << "...\"";
  }
}

}  // namespace
