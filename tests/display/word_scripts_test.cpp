// CTRL RIGHT, CTRL LEFT and CTRL REMOVE on texts of every script, held as
// the store keeps them: letters and digits of every script make words, the
// other characters (punctuation, symbols, emoji) part them, and the cursor
// steps over whole characters, an escape and its code being one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/text_builder.h"
#include "text/line_store.h"
#include "text/store_escapes.h"

namespace zek::testing {
namespace {

// A place in a line, given by the text before it there.
struct Place {
  int line;
  std::string before;
};

int ColumnOf(const Place& place) { return static_cast<int>(StoredLength(place.before)) + 1; }

struct WordCase {
  const char* what;
  std::vector<std::string> text;  // the lines' own bytes
  Place start;
  const char* key;
  Place end;
  std::vector<std::string> result = {};  // the text after it, when it changes
  TextEncoding encoding = TextEncoding::kUtf8;
  friend void PrintTo(const WordCase& c, std::ostream* out) { *out << c.what; }
};

const std::string kNul(1, '\0');

const WordCase kWordCases[] = {
    {"CTRL RIGHT over a Russian word", {"слово слово"}, {1, ""}, "CTRL RIGHT", {1, "слово "}},
    {"CTRL LEFT to the last character of a Russian word",
     {"слово слово"},
     {1, "слово слово"},
     "CTRL LEFT",
     {1, "слов"}},
    {"a dash parts words", {"слово—дело"}, {1, ""}, "CTRL RIGHT", {1, "слово—"}},
    {"and quotation marks", {"«слово»"}, {1, ""}, "CTRL RIGHT", {1, "«"}},
    {"Chinese words part at a fullwidth comma",
     {"你好，世界"},
     {1, ""},
     "CTRL RIGHT",
     {1, "你好，"}},
    {"CTRL LEFT to a Chinese character", {"你好，世界"}, {1, "你好，世"}, "CTRL LEFT", {1, "你"}},
    {"an emoji is no word", {"a 😀 b"}, {1, ""}, "CTRL RIGHT", {1, "a 😀 "}},
    {"mixed scripts, word by word",
     {"word слово λόγος"},
     {1, "word "},
     "CTRL RIGHT",
     {1, "word слово "}},
    {"CTRL LEFT to a letter with its combining mark",
     {"e\u0301 x"},
     {1, "e\u0301 x"},
     "CTRL LEFT",
     {1, ""}},
    {"CTRL LEFT over an escaped NUL, one character",
     {"a" + kNul + "b"},
     {1, "a" + kNul + "b"},
     "CTRL LEFT",
     {1, ""}},
    {"in an 8-bit text a symbol of DEC Multinational parts words",
     {"a\xa9"
      "b"},
     {1, ""},
     "CTRL RIGHT",
     {1, "a\xa9"},
     {},
     TextEncoding::kEightBit},
    {"CTRL REMOVE takes a Russian word up to the dash",
     {"слово—дело"},
     {1, ""},
     "CTRL REMOVE",
     {1, ""},
     {"—дело"}},
    {"CTRL REMOVE takes the blanks and the word after them",
     {"  дело x"},
     {1, ""},
     "CTRL REMOVE",
     {1, ""},
     {" x"}},
    {"CTRL REMOVE takes a quotation mark and the word",
     {"«слово» x"},
     {1, ""},
     "CTRL REMOVE",
     {1, ""},
     {"» x"}},
    {"CTRL REMOVE takes a Chinese word",
     {"你好，世界"},
     {1, ""},
     "CTRL REMOVE",
     {1, ""},
     {"，世界"}},
};

class WordScripts : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordScripts, StepOverWholeCharacters) {
  const WordCase& c = GetParam();
  Harness h;
  h.Start();
  h.editor().form.encoding = c.encoding;
  std::vector<std::string> stored;
  for (const std::string& line : c.text) stored.push_back(EscapeForStore(line));
  ShowText(h.editor(), stored, {c.start.line, ColumnOf(c.start), c.start.line, 1});
  h.Key(c.key).Run();
  const EditState& e = h.editor().edit;
  EXPECT_EQ(e.lineNumber, static_cast<LineNumber>(c.end.line)) << c.what;
  EXPECT_EQ(e.curCol - kTextStart + 1, ColumnOf(c.end)) << c.what;
  std::vector<std::string> text;
  for (const std::string& line : Lines(h.editor())) text.push_back(UnescapeFromStore(line));
  EXPECT_EQ(text, c.result.empty() ? c.text : c.result) << c.what;
  EXPECT_EQ(CheckChain(h.editor()), std::nullopt) << c.what;
  EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, WordScripts, ::testing::ValuesIn(kWordCases));

}  // namespace
}  // namespace zek::testing
