// ADDTNL OPTIONS and CTRL ADDTNL OPTIONS: every element class on a small
// text, line ends, runs of spaces, exceptions, and both directions.
#include <gtest/gtest.h>

#include "search/search_fixture.h"

namespace zek::testing {
namespace {

// Drives the search through its keys and checks where the cursor lands. A table row gives a text,
// a cursor, the pattern keys and the place expected; one parameterised test shows the text, types
// the keys between ADDTNL OPTIONS and RETURN, then compares cursor, direction and text. Two more
// tests on the same fixture cover what a row cannot hold: repeating a search, and help opened in
// the middle of a pattern.
struct WildCase {
  const char* what;
  std::vector<std::string> text;
  Where start;
  // SELECT turns the key after it into an element: A alone is the letter in either case, SELECT
  // then A is any letter. A leading UP or LEFT turns the search backward.
  std::vector<std::string_view> pattern;  // the keys after ADDTNL OPTIONS, before RETURN
  // Line and column, from 1, where the match begins, not where it ends; the same as start when
  // nothing is found.
  Where end;
  bool backward = false;
  friend void PrintTo(const WildCase& c, std::ostream* out) { *out << c.what; }
};

const std::vector<std::string> kMixed = {"--- abc Abc ABC", "7x q9 -Zz", "   B and  C", "end"};

const WildCase kWildCases[] = {
    {"a literal finds abc", kMixed, {1, 1}, {"A", "B", "C"}, {1, 5}},
    {"and Abc", kMixed, {1, 5}, {"A", "B", "C"}, {1, 9}},
    {"and ABC", kMixed, {1, 9}, {"a", "b", "c"}, {1, 13}},
    {"SELECT 1 then x finds 7x", kMixed, {1, 1}, {"SELECT", "1", "X"}, {2, 1}},
    {"SELECT X is any character", kMixed, {1, 1}, {"SELECT", "x", "SELECT", "X", "c"}, {1, 5}},
    {"SELECT SHIFT X too", kMixed, {1, 1}, {"SELECT", "SHIFT X", "b"}, {1, 5}},
    {"SELECT A is a letter", kMixed, {1, 1}, {"SELECT", "A"}, {1, 5}},
    {"SELECT N is a letter or digit",
     kMixed,
     {1, 1},
     {"SELECT", "N", "SELECT", "N", "SELECT", "N"},
     {1, 5}},
    {"SELECT - is neither", kMixed, {1, 5}, {"SELECT", "-"}, {1, 8}},
    {"SELECT - passes over a digit", {"ab1 c"}, {1, 1}, {"SELECT", "-"}, {1, 4}},
    {"SELECT L is a small letter", kMixed, {1, 8}, {"SELECT", "L"}, {1, 10}},
    {"SELECT U is a capital", kMixed, {1, 5}, {"SELECT", "U"}, {1, 9}},
    {"SELECT U then SELECT L", kMixed, {1, 10}, {"SELECT", "U", "SELECT", "L"}, {2, 8}},
    {"SELECT RETURN then A finds A at the next line's start",
     {"xy", "A"},
     {1, 1},
     {"SELECT", "RETURN", "A"},
     {1, 3}},
    {"SELECT RETURN matches the end of the last line",
     {"xy", "ab"},
     {1, 3},
     {"SELECT", "RETURN"},
     {2, 3}},
    {"SELECT space then B finds the B after three spaces",
     kMixed,
     {2, 1},
     {"SELECT", "SPACE", "B"},
     {3, 1}},
    {"SELECT space then a space then B finds nothing",
     kMixed,
     {2, 1},
     {"SELECT", "SPACE", "SPACE", "B"},
     {2, 1}},
    {"a run of spaces takes a tab", {"a\tc"}, {1, 1}, {"SELECT", "SPACE", "C"}, {1, 2}},
    {"SELECT SELECT Q is the first character not q",
     {"qQqQ!", "x"},
     {1, 1},
     {"SELECT", "SELECT", "Q"},
     {1, 5}},
    {"which may be a line end", {"qQqQ", "x"}, {1, 1}, {"SELECT", "SELECT", "Q"}, {1, 5}},
    {"SELECT SELECT RETURN skips the line end",
     {"ab", "c"},
     {1, 2},
     {"SELECT", "SELECT", "RETURN"},
     {2, 1}},
    {"SELECT ~ matches a line end mark", {"ab", "cd"}, {1, 1}, {"SELECT", "~"}, {1, 3}},
    {"but not the end of the last line", {"cd"}, {1, 1}, {"SELECT", "~"}, {1, 1}},
    {"SELECT ~ matches an extended character", {"ab\xe9", "c"}, {1, 1}, {"SELECT", "~"}, {1, 3}},
    {"from the end of a line the search begins on the next", {"abc", "abc"}, {1, 4}, {"A"}, {2, 1}},
    {"a match may run over several line ends",
     {"a", "", "b"},
     {1, 1},
     {"A", "SELECT", "RETURN", "SELECT", "RETURN", "B"},
     {1, 1}},
    {"but not from the cursor itself",
     {"a", "", "b", "a", "", "b"},
     {1, 1},
     {"A", "SELECT", "RETURN", "SELECT", "RETURN", "B"},
     {4, 1}},
    {"a line feed in a line is a line end",
     {"x\ny"},
     {1, 1},
     {"X", "SELECT", "RETURN", "Y"},
     {1, 1},
     false},
    {"backward finds the nearest before the cursor",
     kMixed,
     {3, 1},
     {"UP", "A", "B", "C"},
     {1, 13},
     true},
    {"backward over a line end",
     {"ab", "cd", "ef"},
     {3, 2},
     {"UP", "SELECT", "RETURN", "E"},
     {2, 3},
     true},
    {"backward in the cursor's line from before the cursor",
     {"a1 a2 a3"},
     {1, 8},
     {"LEFT", "A", "SELECT", "1"},
     {1, 7},
     true},
    {"the match before that one", {"a1 a2 a3"}, {1, 7}, {"LEFT", "A", "SELECT", "1"}, {1, 4}, true},
};

class WildFindCases : public SearchTest, public ::testing::WithParamInterface<WildCase> {};

TEST_P(WildFindCases, CursorEndsWhereTheMatchBegins) {
  const WildCase& c = GetParam();
  Show(c.text, c.start);
  Press(std::vector<std::string_view>{"ADDTNL OPTIONS"} + c.pattern +
        std::vector<std::string_view>{"RETURN"});
  ExpectAt(c.end, c.what);
  EXPECT_EQ(h.editor().search.wildBackward, c.backward) << c.what;
  EXPECT_EQ(Lines(h.editor()), c.text) << "a search changes no text";
}

INSTANTIATE_TEST_SUITE_P(Cases, WildFindCases, ::testing::ValuesIn(kWildCases));

TEST_F(SearchTest, WildFindAgainGoesOnFromTheMatch) {
  Show({"a1 b2 c3"}, {1, 1});
  Press({"ADDTNL OPTIONS", "SELECT", "L", "SELECT", "1", "RETURN"});
  ExpectAt({1, 4}, "first");
  Press({"CTRL ADDTNL OPTIONS"});
  ExpectAt({1, 7}, "again");
  // Nothing follows c3, and the search does not go round to a1, so the cursor stays.
  Press({"CTRL ADDTNL OPTIONS"});
  ExpectAt({1, 7}, "no more");
}

TEST_F(SearchTest, HelpDuringThePatternShowsTheWildCardsAndTheTextComesBack) {
  Show({"first line", "abc"}, {1, 1});
  // Keys and checkpoint are only queued here and play at the next Run, so the checks see the
  // screen while the pattern is still open.
  h.Keys({"ADDTNL OPTIONS", "HELP"}).Checkpoint([](Harness& h) {
    EXPECT_NE(h.RowTrimmed(1).find("Wild Card Commands:"), std::string::npos);
    EXPECT_NE(h.RowTrimmed(3).find("<Select> X"), std::string::npos);
    EXPECT_NE(h.RowTrimmed(3).find("Accept any character as a match."), std::string::npos);
    EXPECT_NE(h.RowTrimmed(21).find("Accept anything except \"x\"."), std::string::npos);
    EXPECT_EQ(h.CursorRow(), 24) << "typing goes on on the prompt row";
  });
  // zz stands in neither line, so this takes the not-found path, which must put the text back over
  // the help.
  h.Keys({"z", "z", "RETURN"}).Run();
  EXPECT_TRUE(h.RowTrimmed(1).starts_with("first line")) << "not found: the text is back";
  EXPECT_FALSE(h.editor().search.helpShown);
  h.Keys({"ADDTNL OPTIONS", "HELP", "BREAK"}).Run();
  EXPECT_TRUE(h.RowTrimmed(1).starts_with("first line")) << "cancelled: the text is back";
  h.Keys({"ADDTNL OPTIONS", "HELP", "A", "B", "RETURN"}).Run();
  EXPECT_TRUE(h.RowTrimmed(2).starts_with("abc")) << "found: the text is drawn";
  EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
}

}  // namespace
}  // namespace zek::testing
