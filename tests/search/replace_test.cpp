// SHIFT FIND and SHIFT ADDTNL OPTIONS: counts, confirmation, the warning
// when the matches run out, empty replacements, joins of lines by a
// wild-card match over a line end, and the block marks on the lines
// changed.
#include <gtest/gtest.h>

#include "console/attributes.h"
#include "search/search_fixture.h"

namespace zek::testing {
namespace {

// Looked for as part of the bytes sent, so it has to match the editor's wording letter for letter.
constexpr char kExpired[] = "The string was not found before the count expired.";

// The keys answer the prompts in order: the string, the replacement, the count, whether to confirm
// every time, and then, if so, one answer for each match. The rows that expect the warning have
// one more key, a SPACE, at the end.
struct ReplaceCase {
  const char* what;
  std::vector<std::string> text;
  Where start;
  std::vector<std::string_view> keys;  // from the command key on
  std::vector<std::string> result;
  Where end;
  // Left out of a row, this means that the warning must not appear.
  bool warned = false;
  friend void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.what; }
};

// Each pass begins after the cursor, which a replacement leaves behind the new text. In "aaaa"
// from column 1, the a at 2 becomes b and the cursor goes to 3, so the next match is at 4: "abab".
// A match refused with n still uses up one of the count: of 3, two are replaced and no warning
// comes. A count of 65536 cut to 16 bits would be 0 and change nothing; here it replaces and
// warns. Backward, a at 5 becomes aa with the cursor at 7, so the next match is the new a at 6.
const ReplaceCase kReplaceCases[] = {
    {"count 0 does nothing",
     {"a a a"},
     {1, 1},
     {"SHIFT FIND", "a", "RETURN", "b", "RETURN", "0", "RETURN"},
     {"a a a"},
     {1, 1}},
    {"count 5 with three matches replaces three and warns",
     {"xa a", "a"},
     {1, 1},
     {"SHIFT FIND", "a", "RETURN", "b", "c", "RETURN", "5", "RETURN", "n", "SPACE"},
     {"xbc bc", "bc"},
     {2, 3},
     true},
    {"four a: every other one, as each pass begins after the replacement",
     {"aaaa"},
     {1, 1},
     {"SHIFT FIND", "a", "RETURN", "b", "RETURN", "4", "RETURN", "n", "SPACE"},
     {"abab"},
     {1, 5},
     true},
    {"a digit typed and taken back is no count",
     {"a a a"},
     {1, 1},
     {"SHIFT FIND", "a", "RETURN", "b", "RETURN", "7", "DEL", "RETURN"},
     {"a a a"},
     {1, 1}},
    {"RETURN alone is one replacement",
     {"a a a"},
     {1, 1},
     {"SHIFT FIND", "a", "RETURN", "b", "RETURN", "RETURN", "n"},
     {"a b a"},
     {1, 4}},
    {"an empty replacement deletes each match",
     {"a-b-c", "-d"},
     {1, 1},
     {"SHIFT FIND", "-", "RETURN", "RETURN", "9", "RETURN", "n", "SPACE"},
     {"abc", "d"},
     {2, 1},
     true},
    {"a count above 65535 counts as 65535",
     {"ab ab"},
     {1, 1},
     {"SHIFT FIND", "a", "RETURN", "c", "RETURN", "6", "5", "5", "3", "6", "RETURN", "n", "SPACE"},
     {"ab cb"},
     {1, 5},
     true},
    {"asked: yes, no, yes",
     {"q q q q"},
     {1, 1},
     {"SHIFT FIND", "q", "RETURN", "x", "RETURN", "3", "RETURN", "y", "y", "n", "y"},
     {"q x q x"},
     {1, 8}},
    {"BREAK at the question keeps what was replaced",
     {"q q q q"},
     {1, 1},
     {"SHIFT FIND", "q", "RETURN", "x", "RETURN", "9", "RETURN", "RETURN", "y", "BREAK"},
     {"q x q q"},
     {1, 5}},
    {"BREAK at the confirmation question ends before searching",
     {"q q"},
     {1, 1},
     {"SHIFT FIND", "q", "RETURN", "x", "RETURN", "9", "RETURN", "BREAK"},
     {"q q"},
     {1, 1}},
    {"backward, and the replacement can be found again inside itself",
     {"aa aa"},
     {1, 6},
     {"SHIFT FIND", "UP", "a", "RETURN", "a", "a", "RETURN", "2", "RETURN", "n"},
     {"aa aaaa"},
     {1, 8}},
    {"wild: runs of spaces become one space",
     {"a   b    c d", "  e"},
     {1, 1},
     {"SHIFT ADDTNL OPTIONS", "SELECT", "SPACE", "RETURN", "SPACE", "RETURN", "1", "0", "0",
      "RETURN", "n", "SPACE"},
     {"a b c d", " e"},
     {2, 2},
     true},
    {"wild: three classes take three characters",
     {"ab123cd"},
     {1, 1},
     {"SHIFT ADDTNL OPTIONS", "SELECT", "1", "SELECT", "1", "SELECT", "1", "RETURN", "RETURN",
      "RETURN", "n"},
     {"abcd"},
     {1, 3}},
    {"wild: a line end covered joins the lines",
     {"ab", "cd", "ef"},
     {1, 1},
     {"SHIFT ADDTNL OPTIONS", "SELECT", "RETURN", "RETURN", "RETURN", "RETURN", "n"},
     {"abcd", "ef"},
     {1, 3}},
    {"wild: every line end of the text joined",
     {"ab", "cd", "ef"},
     {1, 1},
     {"SHIFT ADDTNL OPTIONS", "SELECT", "RETURN", "RETURN", "+", "RETURN", "9", "RETURN", "n",
      "SPACE"},
     {"ab+cd+ef+"},
     {1, 10},
     true},
    {"wild: a match over two line ends",
     {"xa", "", "by"},
     {1, 1},
     {"SHIFT ADDTNL OPTIONS", "A", "SELECT", "RETURN", "SELECT", "RETURN", "B", "RETURN", "-",
      "RETURN", "RETURN", "n"},
     {"x-y"},
     {1, 3}},
    {"wild: tabs are matched whole, as blanks",
     {"a\t\tz"},
     {1, 1},
     {"SHIFT ADDTNL OPTIONS", "SELECT", "SELECT", "Q", "SPACE", "RETURN", "RETURN", "RETURN", "n"},
     {"az"},
     {1, 2}},
    {"the view follows the cursor behind a replacement past column 80",
     {std::string(78, 'x') + "ab"},
     {1, 1},
     {"SHIFT FIND", "a", "RETURN", "1", "2", "3", "RETURN", "RETURN", "n"},
     {std::string(78, 'x') + "123b"},
     {1, 82, 1, 31}},
    {"wild: the replacement goes in letter for letter",
     {"abc"},
     {1, 1},
     {"SHIFT ADDTNL OPTIONS", "B", "RETURN", "x", "Y", "RETURN", "RETURN", "n"},
     {"axYc"},
     {1, 4}},
};

class Replace : public SearchTest, public ::testing::WithParamInterface<ReplaceCase> {};

// The text is checked before the cursor, so a failure shows first whether the replacement itself
// went wrong.
TEST_P(Replace, LeavesTheTextAsExpected) {
  const ReplaceCase& c = GetParam();
  Show(c.text, c.start);
  Press(c.keys);
  EXPECT_EQ(Lines(h.editor()), c.result) << c.what;
  ExpectAt(c.end, c.what);
  // Compared both ways: a missing warning fails the case, and so does one that was not expected.
  // The transcript is used because the warning need not be on the screen any more.
  EXPECT_EQ(h.TakeTranscript().find(kExpired) != std::string::npos, c.warned) << c.what;
  EXPECT_FALSE(h.ended());
}

INSTANTIATE_TEST_SUITE_P(Cases, Replace, ::testing::ValuesIn(kReplaceCases));

// One a is replaced in each round, and the cursor stays behind it for the next: "a b a a" after
// the first, then "a b c a", then "a b c d". The n given to SHIFT FIND must not reach the
// wild-card replace, which keeps a setting of its own.
TEST_F(SearchTest, TheTwoReplacesKeepTheirOwnConfirmation) {
  Show({"a a a a"}, {1, 1});
  Press({"SHIFT FIND", "a", "RETURN", "b", "RETURN", "RETURN", "n"});
  EXPECT_FALSE(h.editor().search.confirmReplace);
  EXPECT_TRUE(h.editor().search.wildConfirm) << "the wild-card replace still asks";
  // The last three RETURNs end the replacement, take a count of one and accept the default for
  // confirming. As that default is still yes here, the question about the match follows.
  Queue({"SHIFT ADDTNL OPTIONS", "A", "RETURN", "c", "RETURN", "RETURN", "RETURN"});
  // Queued between the keys, the checkpoint looks at row 24 while the question waits for its
  // answer.
  h.Checkpoint([](Harness& h) {
    EXPECT_NE(h.RowTrimmed(24).find("O.K. to replace?"), std::string::npos) << h.RowTrimmed(24);
  });
  Queue({"y"});
  h.Run();
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{"a b c a"});
  // The keys stop short of the confirmation answer, so that the checkpoint sees the default
  // offered: No, from the n of the first round.
  Queue({"SHIFT FIND", "a", "RETURN", "d", "RETURN", "RETURN"});
  h.Checkpoint([](Harness& h) {
    EXPECT_NE(h.RowTrimmed(24).find("Confirm every time (default=No)?"), std::string::npos)
        << h.RowTrimmed(24);
  });
  Queue({"RETURN"});
  h.Run();
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{"a b c d"});
  EXPECT_FALSE(h.editor().search.confirmReplace) << "RETURN keeps the default";
}

TEST_F(SearchTest, TheMatchIsHighlightedUpToColumn80) {
  std::string line = Letters(120);
  // Position 77 is column 78, so the six Qs fill columns 78 to 83 and run past the right edge of
  // the screen.
  line.replace(77, 6, "QQQQQQ");
  Show({line}, {1, 1});
  Queue({"SHIFT FIND", "Q", "Q", "Q", "Q", "Q", "Q", "RETURN", "y", "RETURN", "RETURN", "y"});
  h.Checkpoint([](Harness& h) {
    EXPECT_EQ(h.Attr(1, 77), kAttrNormal);
    // Just the three columns of the match that are on the screen can be checked, 78 to 80; column
    // 77 before them must stay normal.
    for (int col = 78; col <= 80; ++col) EXPECT_EQ(h.Attr(1, col), kAttrEmphasis) << col;
  });
  Queue({"y"});
  h.Run();
  EXPECT_EQ(h.Attr(1, 78), kAttrNormal) << "the highlight goes with the answer";
  // Six Qs gave way to one y, so the letters that followed them, from position 83 on, now stand
  // right behind it.
  EXPECT_EQ(LineAt(h.editor(), 1).substr(77, 3), "y" + Letters(120).substr(83, 2));
}

TEST_F(SearchTest, AMatchAtColumn95IsHighlightedInTheShiftedView) {
  std::string line = Letters(100);
  line.replace(94, 3, "QRS");
  Show({"first", line}, {1, 1});
  Queue({"SHIFT FIND", "Q", "R", "S", "RETURN", "RETURN", "RETURN", "y"});
  h.Checkpoint([](Harness& h) {
    EXPECT_EQ(h.editor().edit.hOffset, 31);
    // With the view beginning at column 31, column 95 of the line is screen column 95 - 31 + 1 =
    // 65, and QRS covers 65 to 67.
    for (int col = 65; col <= 67; ++col) EXPECT_EQ(h.Attr(2, col), kAttrEmphasis) << col;
    EXPECT_EQ(h.Glyph(2, 65), 'Q');
  });
  Queue({"n"});
  h.Run();
}

// The e in column 5 lies beyond the block, which ends at column 3, yet the end mark still moves,
// because a replacement was made on its line.
TEST_F(SearchTest, AReplacementOnTheBlockEndsLineMovesTheEndToTheLineEnd) {
  Show({"abcdef", "ghi"}, {1, 1});
  SetBlock(h.editor(), 1, 2, 1, 3);
  Press({"SHIFT FIND", "e", "RETURN", "X", "Y", "Z", "RETURN", "RETURN", "n"});
  const BlockMarks& b = h.editor().block;
  EXPECT_EQ(b.blockBeginLine, RecordOfLine(h.editor(), 1));
  EXPECT_EQ(b.blockBeginCol - 3, 2) << "the begin keeps its column";
  EXPECT_EQ(b.blockEndLine, RecordOfLine(h.editor(), 1));
  // Marks hold a column as an offset from the start of the line's record, 3 more than the column
  // in the text. The line end is turned into the same kind of offset here, so no 3 is taken off.
  EXPECT_EQ(b.blockEndCol, h.editor().text.lineEnd(b.blockEndLine) - b.blockEndLine);
  EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
}

TEST_F(SearchTest, MarksOnAJoinedLineGoToTheJoinedLine) {
  Show({"ab", "cd", "ef"}, {1, 1});
  SetBlock(h.editor(), 1, 1, 2, 2);
  Press({"SHIFT ADDTNL OPTIONS", "SELECT", "RETURN", "RETURN", "-", "RETURN", "RETURN", "n"});
  EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"ab-cd", "ef"}));
  const BlockMarks& b = h.editor().block;
  EXPECT_EQ(b.blockBeginLine, RecordOfLine(h.editor(), 1));
  EXPECT_EQ(b.blockEndLine, RecordOfLine(h.editor(), 1));
  // "ab-cd" has five characters, so column 6 is the place just after them.
  EXPECT_EQ(b.blockEndCol - 3, 6) << "the end mark on the line end";
  EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
}

TEST_F(SearchTest, AReplaceThatWouldMakeTheLineTooLongStopsWithNothingLost) {
  const std::string longLine(40000, 'q');
  Show({"q", longLine}, {1, 1});
  Press(std::vector<std::string_view>{"SHIFT FIND", "q", "RETURN"} + Typed("rr") +
        std::vector<std::string_view>{"RETURN", "5", "RETURN", "n", "SPACE"});
  EXPECT_NE(h.TakeTranscript().find("SORRY!"), std::string::npos);
  const std::vector<std::string> lines = Lines(h.editor());
  // An ASSERT, since with fewer lines the next check would read past the end of the vector.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].size(), longLine.size()) << "the long line is whole";
  EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
}

}  // namespace
}  // namespace zek::testing
