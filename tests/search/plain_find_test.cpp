// FIND and CTRL FIND: where the cursor goes for each direction, case, place
// of the match and view, and that nothing moves when nothing is found.
#include <gtest/gtest.h>

#include "search/search_fixture.h"

namespace zek::testing {
namespace {

struct FindCase {
  const char* what;
  std::vector<std::string> text;
  Where start;
  std::vector<std::string_view> keys;
  Where end;
  // googletest finds PrintTo by the argument's type and so names a failing case by `what`, not by
  // a dump of its bytes.
  friend void PrintTo(const FindCase& c, std::ostream* out) { *out << c.what; }
};

const std::vector<std::string> kAbc = {"xx abc yy abc", "abc"};
// The b in column 6 is the last character of the text; column 7 is the place after it.
const std::vector<std::string> kLast = {"one", "two ab"};

// A line of 100 letters with QRS from `column` on, below a first line.
std::vector<std::string> WithQrsAt(std::size_t column) {
  std::string line = Letters(100);
  // Columns count from 1, string positions from 0. Three letters replace three, so the line stays
  // 100 long: for column 95, QRS fills 95 to 97.
  line.replace(column - 1, 3, "QRS");
  return {"first", line};
}

// `at` counts from 1 and must lie between 1 and `count`, as operator[] does not check the index.
std::vector<std::string> Numbered(int count, int at, const std::string& line) {
  auto lines = NumberedLines(count);
  lines[static_cast<std::size_t>(at - 1)] = line;
  return lines;
}

const FindCase kFindCases[] = {
    {"forward from the a of abc finds the next one",
     kAbc,
     {1, 4},
     {"FIND", "a", "b", "c", "RETURN"},
     {1, 11}},
    {"backward from its c finds this one",
     kAbc,
     {1, 6},
     {"FIND", "UP", "a", "b", "c", "RETURN"},
     {1, 4}},
    {"backward finds a match that covers the cursor",
     kAbc,
     {1, 12},
     {"FIND", "LEFT", "a", "b", "c", "RETURN"},
     {1, 11}},
    {"forward goes on into the next line",
     kAbc,
     {1, 11},
     {"FIND", "a", "b", "c", "RETURN"},
     {2, 1}},
    {"backward takes the rightmost in a line first",
     kAbc,
     {2, 1},
     {"FIND", "UP", "a", "b", "c", "RETURN"},
     {1, 11}},
    {"on the last character of the text, forward begins at the cursor",
     kLast,
     {2, 6},
     {"FIND", "b", "RETURN"},
     {2, 6}},
    {"after the last character nothing is found", kLast, {2, 7}, {"FIND", "b", "RETURN"}, {2, 7}},
    {"a one-character string at the end of a later line",
     {"xyz", "abc", "last q"},
     {1, 1},
     {"FIND", "q", "RETURN"},
     {3, 6}},
    {"capitals and small letters differ",
     {"abc", "x Abc"},
     {1, 1},
     {"FIND", "A", "b", "c", "RETURN"},
     {2, 3}},
    {"Abc does not find abc", {"abc", "abc"}, {1, 1}, {"FIND", "A", "b", "c", "RETURN"}, {1, 1}},
    {"a match never spans two lines",
     {"ab", "c abc"},
     {1, 1},
     {"FIND", "b", "c", "RETURN"},
     {2, 4}},
    {"a tab is seen as a blank", {"x\ty"}, {1, 3}, {"FIND", "LEFT", "x", " ", "RETURN"}, {1, 1}},
    {"a match that begins with a tab", {"ab\ty"}, {1, 1}, {"FIND", " ", "y", "RETURN"}, {1, 3}},
    {"the view shifts for a match at column 95",
     WithQrsAt(95),
     {1, 1},
     {"FIND", "Q", "R", "S", "RETURN"},
     {2, 95, 2, 31}},
    {"a match at column 80 is in the first view",
     WithQrsAt(80),
     {1, 1},
     {"FIND", "Q", "R", "S", "RETURN"},
     {2, 80, 2, 1}},
    {"one at column 81 shifts the view",
     WithQrsAt(81),
     {1, 1},
     {"FIND", "Q", "R", "S", "RETURN"},
     {2, 81, 2, 31}},
    {"the found line goes on row 12",
     Numbered(40, 30, "here"),
     {1, 1},
     {"FIND", "h", "e", "r", "e", "RETURN"},
     {30, 1, 12}},
    {"or higher near the top",
     Numbered(40, 5, "here"),
     {1, 1},
     {"FIND", "h", "e", "r", "e", "RETURN"},
     {5, 1, 5}},
    {"CTRL FIND finds the next one",
     {"ab ab ab"},
     {1, 1},
     {"FIND", "a", "b", "RETURN", "CTRL FIND"},
     {1, 7}},
    {"the direction stays for CTRL FIND",
     {"ab ab ab"},
     {1, 8},
     {"FIND", "UP", "a", "b", "RETURN", "CTRL FIND"},
     {1, 4}},
    {"BREAK ends without a search", {"ab ab"}, {1, 1}, {"FIND", "a", "b", "BREAK"}, {1, 1}},
    {"and leaves nothing to find again",
     {"ab ab"},
     {1, 1},
     {"FIND", "a", "b", "BREAK", "CTRL FIND"},
     {1, 1}},
    {"RETURN on an empty string ends too", {"ab ab"}, {1, 2}, {"FIND", "RETURN"}, {1, 2}},
    // A UTF-8 text holds its characters as their UTF-8 bytes, and so does
    // the string: a DEC Multinational key and one of UTF-8 form alike.
    {"a character beyond ASCII compares byte for byte",
     {"x", "caf\xc3\xa9 \xc3\xa9"},
     {1, 1},
     {"FIND", "\xe9", "RETURN"},
     {2, 4}},
    {"a character DEC lacks compares byte for byte",
     {"x", "\xd0\xb6\xd0\xb0 \xd0\xb6"},
     {1, 1},
     {"FIND", "\xd0\xb6", "\xd0\xb0", "RETURN"},
     {2, 1}},
    {"a string of control characters",
     {"x\x1b\x08y", "z"},
     {2, 1},
     {"FIND", "UP", "SHIFT ESC", "BS", "RETURN"},
     {1, 2}},
};

class PlainFind : public SearchTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(PlainFind, CursorEndsWhereTheMatchBegins) {
  const FindCase& c = GetParam();
  Show(c.text, c.start);
  Press(c.keys);
  ExpectAt(c.end, c.what);
  EXPECT_EQ(Lines(h.editor()), c.text) << "a search changes no text";
}

// The cases are numbered by their place in the table, so a row put in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Cases, PlainFind, ::testing::ValuesIn(kFindCases));

TEST_F(SearchTest, NotFoundLeavesScreenAndCursorAlone) {
  const auto lines = NumberedLines(40);
  Show(lines, {20, 3, 8});
  const std::vector<std::string> before = h.Screen();
  Press({"FIND", "z", "z", "RETURN"});
  ExpectAt({20, 3, 8}, "not found");
  const std::vector<std::string> after = h.Screen();
  // Row 24 is left out of the comparison because the search writes its messages there.
  for (int row = 0; row < 23; ++row) EXPECT_EQ(after[row], before[row]) << "row " << row + 1;
}

TEST_F(SearchTest, SearchingMessageShowsWhileTheSearchRuns) {
  Show({"abc", "abc"}, {1, 1});
  Press({"FIND", "a", "b", "c", "RETURN"});
  // The message is gone again when Press returns, so it is looked for among the bytes sent. The
  // sequences around it switch on bold and blinking, then reset both.
  const std::string sent = h.TakeTranscript();
  EXPECT_NE(sent.find("\x1b[1m\x1b[5mSearching. . .\x1b[0m"), std::string::npos);
  EXPECT_EQ(h.RowTrimmed(24).find("Searching"), std::string::npos) << "closed after";
}

}  // namespace
}  // namespace zek::testing
