// Search, replace and wild cards on texts of every script, held as the
// store keeps them (each line's own bytes, the store's own byte values
// escaped): a match is whole characters, never part of one and never the
// code of an escape; a class of letters takes letters of any script; each
// wild-card element takes one character, however many bytes it has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/search_fixture.h"
#include "text/store_escapes.h"

namespace zek::testing {
namespace {

// A place in a line, given by the text before it there.
struct Place {
  // Counted from 1.
  int line;
  // The text's own bytes, not yet escaped; an empty string means column 1.
  std::string before;
};

// One row for all three suites. Texts and places are written in the text's own bytes, and the
// fixture turns them into stored form, so a row need not know how the store escapes a byte.
struct ScriptCase {
  const char* what;
  std::vector<std::string> text;  // the lines' own bytes
  Place start;
  // The rows of the replace table differ: there the command key itself comes first.
  std::vector<std::string> keys;  // after the command key; "=..." types the rest
  Place end;
  TextEncoding encoding = TextEncoding::kUtf8;
  friend void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.what; }
};

// The column of a place: the stored bytes before it, plus one.
int ColumnOf(const Place& place) { return static_cast<int>(StoredLength(place.before)) + 1; }

// Shared by the three suites below. It takes a case into the store's form on the way in and back
// to the text's own bytes on the way out, so the expected text can be compared as written.
class ScriptSearch : public SearchTest {
 protected:
  void ShowStored(const ScriptCase& c) {
    // Set before the text is shown and before a key is typed, so that both are handled in the
    // encoding of the case.
    h.editor().form.encoding = c.encoding;
    std::vector<std::string> stored;
    // Each line is escaped by itself. The start column comes from ColumnOf, which counts stored
    // bytes, so it fits the escaped line: a character of several bytes moves it on by more than
    // one.
    for (const std::string& line : c.text) stored.push_back(EscapeForStore(line));
    Show(stored, {c.start.line, ColumnOf(c.start)});
  }
  // The keys of a case: names, and "=text" for a text typed as the keyboard
  // sends it (each character of a UTF-8 text as its keys).
  void PressKeys(const std::string& command, const std::vector<std::string>& keys) {
    // The keys are queued here and in the loop, and work through in the single Run at the end.
    h.Key(command);
    for (const std::string& key : keys) {
      // The sign is a mark of the table and is not typed itself. A key whose name begins with it
      // can therefore not be given by name; to type the sign, write it twice.
      if (key.starts_with("=")) {
        h.TypeText(std::string_view(key).substr(1));
      } else {
        h.Key(key);
      }
    }
    h.Run();
  }
  // Undoes the escaping line by line. Without that, a text holding one of the store's own byte
  // values would differ from the case even when it was left unchanged.
  std::vector<std::string> Text() {
    std::vector<std::string> text;
    for (const std::string& line : Lines(h.editor())) text.push_back(UnescapeFromStore(line));
    return text;
  }
};

// FIND: the string typed, RETURN.
const ScriptCase kPlainCases[] = {
    {"a Russian word", {"мир", "плохо хорошо"}, {1, ""}, {"=хорошо", "RETURN"}, {2, "плохо "}},
    {"a Greek word", {"καλημέρα κόσμε"}, {1, ""}, {"=κόσμε", "RETURN"}, {1, "καλημέρα "}},
    {"Chinese", {"你好世界"}, {1, ""}, {"=世界", "RETURN"}, {1, "你好"}},
    {"an emoji", {"ok 😀 done"}, {1, ""}, {"=😀", "RETURN"}, {1, "ok "}},
    {"backward, a Russian word before the cursor",
     {"слово и слово"},
     {1, "слово и слово"},
     {"UP", "=слово", "RETURN"},
     {1, "слово и "}},
    {"not the base of a letter with a combining mark",
     {"-cafe\u0301 cafe"},
     {1, ""},
     {"=cafe", "RETURN"},
     {1, "-cafe\u0301 "}},
    {"nor the mark without its base", {"e\u0301"}, {1, ""}, {"=\u0301", "RETURN"}, {1, ""}},
    {"nor a flag's half that begins inside a flag", {"🇺🇸🇷🇺"}, {1, ""}, {"=🇸🇷", "RETURN"}, {1, ""}},
    {"nor one emoji of a joined family",
     {"x 👨‍👩‍👧"},
     {1, ""},
     {"=👩", "RETURN"},
     {1, ""}},
    {"nor the code letter of an escape",
     {"x\x01"
      "A"},
     {1, ""},
     {"=A", "RETURN"},
     {1, "x\x01"}},
    {"nor a match that begins inside an escape",
     {"\x1a"
      "b"},
     {1, ""},
     {"=Zb", "RETURN"},
     {1, ""}},
    {"a string with a byte the store escapes, next to the match",
     {"ab \xc1rbol"},
     {1, ""},
     {"=\xc1r", "RETURN"},
     {1, "ab "},
     TextEncoding::kEightBit},
    {"an 8-bit text, byte by byte",
     {"caf\xe9 \xe9t\xe9"},
     {1, ""},
     {"=\xe9t", "RETURN"},
     {1, "caf\xe9 "},
     TextEncoding::kEightBit},
};

class PlainScripts : public ScriptSearch, public ::testing::WithParamInterface<ScriptCase> {};

// Where `end` repeats `start`, the bytes do occur in the text but must not count as a match. In
// the row with two flags, the string is the second half of one and the first half of the other, so
// it would begin inside a flag. In the row with 01h before an A, the search has to pass over the
// code letter of the escape and stop at the real A.
TEST_P(PlainScripts, FindsWholeCharacters) {
  const ScriptCase& c = GetParam();
  ShowStored(c);
  PressKeys("FIND", c.keys);
  ExpectAt({c.end.line, ColumnOf(c.end)}, c.what);
  EXPECT_EQ(Text(), c.text) << c.what;
}

// The prefix is the same for all three suites; the suite's name, which follows it, keeps the tests
// apart.
INSTANTIATE_TEST_SUITE_P(Cases, PlainScripts, ::testing::ValuesIn(kPlainCases));

// ADDTNL OPTIONS: the pattern's keys, RETURN.
const ScriptCase kWildCases[] = {
    {"SELECT A is a Cyrillic letter", {"12 жук"}, {1, ""}, {"SELECT", "A", "RETURN"}, {1, "12 "}},
    {"and a Greek one with a digit for SELECT N",
     {"-- α1"},
     {1, ""},
     {"SELECT", "N", "SELECT", "N", "RETURN"},
     {1, "-- "}},
    {"SELECT - passes over Cyrillic letters",
     {"жук!"},
     {1, ""},
     {"SELECT", "-", "RETURN"},
     {1, "жук"}},
    {"SELECT X is one whole character", {"жb"}, {1, ""}, {"SELECT", "X", "B", "RETURN"}, {1, ""}},
    {"SELECT ~ is one Chinese character",
     {"a中b"},
     {1, ""},
     {"SELECT", "~", "B", "RETURN"},
     {1, "a"}},
    {"an emoji is one character", {"ok😀x"}, {1, "o"}, {"SELECT", "X", "X", "RETURN"}, {1, "ok"}},
    {"SELECT SELECT Q takes a Cyrillic letter whole",
     {"qжq"},
     {1, ""},
     {"SELECT", "SELECT", "Q", "Q", "RETURN"},
     {1, "q"}},
    {"a run of spaces takes tabs after Cyrillic",
     {"ж\t b"},
     {1, ""},
     {"SELECT", "SPACE", "B", "RETURN"},
     {1, "ж"}},
    {"a literal is not the base of a letter with a mark",
     {"-e\u0301 e"},
     {1, ""},
     {"E", "RETURN"},
     {1, "-e\u0301 "}},
    {"SELECT A takes the letter with its mark",
     {"1e\u0301x"},
     {1, ""},
     {"SELECT", "A", "X", "RETURN"},
     {1, "1"}},
    {"SELECT L and SELECT U stay ASCII", {"жa"}, {1, ""}, {"SELECT", "L", "RETURN"}, {1, "ж"}},
    {"a literal is not the code of an escape",
     {"\x01"
      "a"},
     {1, ""},
     {"A", "RETURN"},
     {1, "\x01"}},
    {"nor is a class",
     {"\x01"
      "a"},
     {1, ""},
     {"SELECT", "A", "RETURN"},
     {1, "\x01"}},
    {"SELECT A is a letter of DEC Multinational in an 8-bit text",
     {"1 \xe9"},
     {1, ""},
     {"SELECT", "A", "RETURN"},
     {1, "1 "},
     TextEncoding::kEightBit},
    {"backward over Cyrillic letters",
     {"аб вг"},
     {1, "аб вг"},
     {"UP", "SELECT", "A", "SELECT", "A", "RETURN"},
     {1, "аб "}},
};

class WildScripts : public ScriptSearch, public ::testing::WithParamInterface<ScriptCase> {};

// The row "жb" shows why an element must take a whole character. The search begins after the ж
// under the cursor; if SELECT X took one byte, the second byte of ж and the b would match at
// column 2. As it is, nothing is found and the cursor stays. Literals in a pattern ignore case:
// the key B matches the b of the text.
TEST_P(WildScripts, MatchWholeCharacters) {
  const ScriptCase& c = GetParam();
  ShowStored(c);
  PressKeys("ADDTNL OPTIONS", c.keys);
  ExpectAt({c.end.line, ColumnOf(c.end)}, c.what);
  EXPECT_EQ(Text(), c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, WildScripts, ::testing::ValuesIn(kWildCases));

// A ScriptCase with the resulting text added. `replace.text` is the text before, and `result` the
// text after, in its own bytes as well.
struct ScriptReplaceCase {
  // Its `keys` begin with the command key, as the table holds both kinds of replace.
  ScriptCase replace;  // its end is the cursor after the last replacement
  std::vector<std::string> result;
  friend void PrintTo(const ScriptReplaceCase& c, std::ostream* out) { *out << c.replace.what; }
};

// The first row starts on a line above, because a match under the cursor would be passed over. In
// the row with the combining mark, the new e and the mark behind it become one character, so the
// cursor must end after the mark and not between the two. In the last row 中 is under the cursor,
// so SELECT X takes 文.
const ScriptReplaceCase kReplaceCases[] = {
    {{"SHIFT FIND: Russian words, both",
      {"-", "слово и слово"},
      {1, ""},
      {"SHIFT FIND", "=слово", "RETURN", "=дело", "RETURN", "2", "RETURN", "n"},
      {2, "дело и дело"}},
     {"-", "дело и дело"}},
    {{"a replacement with 85h, stored as the store keeps it",
      {"a-b"},
      {1, ""},
      {"SHIFT FIND", "=-", "RETURN", "=х", "RETURN", "RETURN", "n"},
      {1, "aх"}},
     {"aхb"}},
    {{"the cursor after a replacement that a mark in the text joins",
      {"x\x1b\u0301y"},
      {1, ""},
      {"SHIFT FIND", "SHIFT ESC", "RETURN", "=e", "RETURN", "RETURN", "n"},
      {1, "xe\u0301"}},
     {"xe\u0301y"}},
    {{"SHIFT ADDTNL OPTIONS: three classes over a Cyrillic letter",
      {"a 1ж2 b"},
      {1, ""},
      {"SHIFT ADDTNL OPTIONS", "SELECT", "1", "SELECT", "A", "SELECT", "1", "RETURN", "=-",
       "RETURN", "RETURN", "n"},
      {1, "a -"}},
     {"a - b"}},
    {{"a Chinese character for SELECT X, the one after the cursor's",
      {"中文"},
      {1, ""},
      {"SHIFT ADDTNL OPTIONS", "SELECT", "X", "RETURN", "=字", "RETURN", "RETURN", "n"},
      {1, "中字"}},
     {"中字"}},
};

// A class of its own, since its parameter is a ScriptReplaceCase and not a ScriptCase.
class ReplaceScripts : public ScriptSearch,
                       public ::testing::WithParamInterface<ScriptReplaceCase> {};

TEST_P(ReplaceScripts, ReplacesWholeCharacters) {
  const ScriptReplaceCase& c = GetParam();
  const ScriptCase& r = c.replace;
  ShowStored(r);
  // PressKeys takes the command key apart from the others, so the first key is split off. A row
  // must have at least that one key, or front() and begin() + 1 would reach outside the vector.
  const std::vector<std::string> rest(r.keys.begin() + 1, r.keys.end());
  PressKeys(r.keys.front(), rest);
  EXPECT_EQ(Text(), c.result) << r.what;
  // The end is counted in the stored bytes of the new text, so `end.before` has to be written with
  // the replacement in it: "дело и дело", not the words it replaced.
  ExpectAt({r.end.line, ColumnOf(r.end)}, r.what);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceScripts, ::testing::ValuesIn(kReplaceCases));

}  // namespace
}  // namespace zek::testing
