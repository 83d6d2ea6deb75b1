// The movement commands: where each key leaves the cursor, the line number,
// the view and the remembered column, and that every screen update, however
// cheap, leaves the rows as a full redisplay would draw them.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/attributes.h"
#include "display/redisplay.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/text_builder.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

// Where the cursor stands: line number, text column, screen row, view
// offset, and the remembered column of vertical moves (0 for none).
struct Spot {
  int line;
  int col;
  int row;
  // First text column in view, counted from 1. Text column c stands on screen column c - hOffset +
  // 1, so column 81 at offset 31 is on screen column 51.
  int hOffset = 1;
  // Expected as 0 again once a vertical move reaches the column: it is 50 while the cursor is
  // parked on a ten-letter line, and 0 on the sixty-letter line after it.
  int wantCol = 0;
};

// Each test sets a state with Open, feeds keys with Press and checks the result with ExpectAt. The
// table tests run all their cases on one harness, so Open has to replace text, cursor and
// remembered column completely for the next case.
class MovementTest : public ::testing::Test {
 protected:
  void SetUp() override { h.Start(); }

  // Lays the text out and shows it with the cursor at `at`, as the editor
  // would have drawn it.
  void Open(const std::vector<std::string>& lines, Spot at) {
    EXPECT_LE(at.row, at.line) << "the screen's top line must exist";
    ShowText(h.editor(), lines, {at.line, at.col, at.row, at.hOffset});
    // ShowText is given no remembered column, so it is set here, after the text is up.
    h.editor().edit.wantCol = static_cast<Offset>(at.wantCol);
    // Drops what drawing the start state sent, so that the next TakeTranscript returns the bytes
    // of the keys alone.
    h.TakeTranscript();
  }

  // Runs the editor until the given keys are used up. It also returns while a prompt still waits
  // for more, which GoToLineAsksOnTheStatusRow relies on.
  void Press(const std::vector<std::string_view>& keys) { h.Keys(keys).Run(); }

  using TextCells = std::array<std::uint8_t, 22 * 80>;
  // Copies the characters of the 22 text rows, without the status row and without attributes. A
  // wrong highlight therefore does not show up here; the block tests check rendition separately.
  TextCells TextArea() {
    TextCells cells;
    for (int row = 0; row < 22; ++row) {
      // At counts from 0, unlike CursorRow and RowTrimmed, which count from 1: screen row 2,
      // column 5 is At(1, 4) and goes to index 84.
      for (int col = 0; col < 80; ++col) cells[row * 80 + col] = h.terminal().At(row, col).glyph;
    }
    return cells;
  }

  // The rows the editor drew step by step against a fresh redisplay of the
  // same state; Redisplay leaves the state alone, so the run can go on.
  bool ScreenAsRedisplayed() {
    // Has to be copied before Redisplay, which draws over the rows being judged.
    const TextCells drawn = TextArea();
    Redisplay(h.editor(), h.editor());
    const TextCells redisplayed = TextArea();
    for (int row = 0; row < 22; ++row) {
      // Cuts one row out as a string, so that a mismatch prints as readable text.
      auto cells = [row](const TextCells& c) {
        return std::string(c.begin() + row * 80, c.begin() + row * 80 + 80);
      };
      if (cells(drawn) != cells(redisplayed)) {
        ADD_FAILURE() << "row " << row + 1 << " drawn as\n[" << cells(drawn)
                      << "]\nredisplayed as\n[" << cells(redisplayed) << "]";
        // Stops at the first differing row, since one wrong scroll usually makes the rows after it
        // differ too. The result lets a caller end its test with ASSERT_TRUE.
        return false;
      }
    }
    return true;
  }

  // Checks the editor's state first, then the terminal's cursor, then the record chain, and the
  // rows last, because that check redraws the screen. A test that wants the transcript of a key
  // has to take it before calling this.
  void ExpectAt(Spot at) {
    const EditState& e = h.editor().edit;
    EXPECT_EQ(e.lineNumber, at.line);
    // The number and the record are kept separately by the editor, so a move that updates just one
    // of them fails here.
    EXPECT_EQ(e.curLine, RecordOfLine(h.editor(), at.line));
    // curCol runs three ahead of the text column: text column 1 is stored as 4.
    EXPECT_EQ(e.curCol - 3, at.col);
    EXPECT_EQ(e.cursorRow, at.row);
    EXPECT_EQ(e.hOffset, at.hOffset);
    EXPECT_EQ(e.wantCol, at.wantCol);
    EXPECT_EQ(h.CursorRow(), at.row);
    // The terminal has to agree with the state: text column 101 in a view from 31 belongs on
    // screen column 71.
    EXPECT_EQ(h.CursorCol(), at.col - at.hOffset + 1);
    EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
    EXPECT_TRUE(ScreenAsRedisplayed());
  }

  Harness h;
};

// One row of the move table. The text is both the input and the expected result, since no movement
// command may change it.
struct MoveCase {
  const char* what;
  std::vector<std::string> text;
  Spot start;
  std::vector<std::string_view> keys;
  Spot end;
};

// Column 50 exists on the outer lines but not on the middle one, where the cursor can go no
// further than column 11, just past the tenth letter.
const std::vector<std::string> kColumns = {Letters(60), Letters(10), Letters(60)};
// In "abc  def" the words start at columns 1 and 6, the c and the f are on 3 and 8, and the line
// end is column 9. The word cases count on these positions.
const std::vector<std::string> kWords = {"first", "abc  def", "next"};

const MoveCase kMoveCases[] = {
    // Vertical moves and the remembered column.
    {"DOWN onto a short line stops on its end", kColumns, {1, 50, 1}, {"DOWN"}, {2, 11, 2, 1, 50}},
    {"a further DOWN goes back to the column", kColumns, {1, 50, 1}, {"DOWN", "DOWN"}, {3, 50, 3}},
    {"LEFT in between forgets it", kColumns, {1, 50, 1}, {"DOWN", "LEFT", "DOWN"}, {3, 10, 3}},
    {"UP onto a short line and back", kColumns, {3, 50, 3}, {"UP", "UP"}, {1, 50, 1}},
    {"UP on the first line does nothing", kColumns, {1, 5, 1}, {"UP"}, {1, 5, 1}},
    {"DOWN on the last line does nothing", kColumns, {3, 5, 3}, {"DOWN"}, {3, 5, 3}},
    {"DOWN on row 22 scrolls", NumberedLines(30), {22, 1, 22}, {"DOWN"}, {23, 1, 22}},
    {"UP on row 1 scrolls", NumberedLines(30), {10, 1, 1}, {"UP"}, {9, 1, 1}},
    {"DOWN onto a short line brings the view back",
     {Letters(120), "abc", Letters(120)},
     {1, 100, 1, 61},
     {"DOWN"},
     {2, 4, 2, 1, 100}},
    {"and DOWN again shifts it just far enough",
     {Letters(120), "abc", Letters(120)},
     {1, 100, 1, 61},
     {"DOWN", "DOWN"},
     {3, 100, 3, 31}},
    {"DOWN on row 22 onto a short line in a shifted view",
     [] {
       auto t = NumberedLines(30);
       t[21] = Letters(100);
       return t;
     }(),
     {22, 90, 22, 31},
     {"DOWN"},
     {23, 8, 22, 1, 90}},
    {"CTRL DOWN moves ten lines", NumberedLines(30), {1, 1, 1}, {"CTRL DOWN"}, {11, 1, 11}},
    {"CTRL UP moves ten lines", NumberedLines(30), {25, 1, 15}, {"CTRL UP"}, {15, 1, 5}},
    {"CTRL DOWN stops at the last line", NumberedLines(5), {1, 1, 1}, {"CTRL DOWN"}, {5, 1, 5}},
    {"SHIFT UP goes to row 1", NumberedLines(30), {15, 3, 8}, {"SHIFT UP"}, {8, 3, 1}},
    {"SHIFT UP on row 1 does nothing", NumberedLines(30), {15, 3, 1}, {"SHIFT UP"}, {15, 3, 1}},
    {"SHIFT DOWN goes to row 22", NumberedLines(30), {15, 3, 8}, {"SHIFT DOWN"}, {29, 3, 22}},
    {"SHIFT DOWN stops at the last line",
     NumberedLines(10),
     {3, 3, 3},
     {"SHIFT DOWN"},
     {10, 3, 10}},
    {"SHIFT DOWN onto a shorter line",
     {"abcdef", "ab"},
     {1, 6, 1},
     {"SHIFT DOWN"},
     {2, 3, 2, 1, 6}},

    // Screens and the ends of the file.
    {"PREV SCREEN from row 12 of line 15",
     NumberedLines(40),
     {15, 1, 12},
     {"PREV SCREEN"},
     {1, 1, 1}},
    {"PREV SCREEN keeps the row", NumberedLines(40), {40, 1, 5}, {"PREV SCREEN"}, {18, 1, 5}},
    {"PREV SCREEN puts the first line on row 1",
     NumberedLines(40),
     {30, 1, 12},
     {"PREV SCREEN"},
     {8, 1, 8}},
    {"NEXT SCREEN moves 22 lines", NumberedLines(50), {1, 1, 1}, {"NEXT SCREEN"}, {23, 1, 1}},
    {"NEXT SCREEN near the end stops on the last line",
     NumberedLines(30),
     {20, 1, 10},
     {"NEXT SCREEN"},
     {30, 1, 10}},
    {"NEXT SCREEN keeps the column rule",
     [] {
       auto t = NumberedLines(30);
       t[0] = Letters(40);
       t[22] = Letters(40);
       return t;
     }(),
     {1, 30, 1},
     {"NEXT SCREEN", "PREV SCREEN"},
     {1, 30, 1}},
    {"SHIFT NEXT SCREEN in 50 lines",
     NumberedLines(50),
     {1, 1, 1},
     {"SHIFT NEXT SCREEN"},
     {50, 8, 11}},
    {"SHIFT NEXT SCREEN in 5 lines", NumberedLines(5), {1, 1, 1}, {"SHIFT NEXT SCREEN"}, {5, 7, 5}},
    {"SHIFT NEXT SCREEN onto a long last line",
     {"a", Letters(100)},
     {1, 1, 1},
     {"SHIFT NEXT SCREEN"},
     {2, 101, 2, 31}},
    // The view is chosen on the byte position, three columns early.
    {"SHIFT NEXT SCREEN onto a last line of 77",
     {"a", Letters(77)},
     {1, 1, 1},
     {"SHIFT NEXT SCREEN"},
     {2, 78, 2, 31}},
    {"SHIFT NEXT SCREEN forgets the column",
     kColumns,
     {1, 1, 1, 1, 30},
     {"SHIFT NEXT SCREEN"},
     {3, 61, 3}},
    {"SHIFT PREV SCREEN", NumberedLines(40), {40, 5, 22, 1, 6}, {"SHIFT PREV SCREEN"}, {1, 1, 1}},
    {"CTRL NEXT SCREEN runs to the end",
     NumberedLines(30),
     {1, 1, 1},
     {"CTRL NEXT SCREEN"},
     {30, 1, 22}},
    {"CTRL PREV SCREEN runs to the top",
     NumberedLines(30),
     {30, 1, 22},
     {"CTRL PREV SCREEN"},
     {1, 1, 1}},

    // Along the line.
    {"RIGHT", kWords, {1, 1, 1}, {"RIGHT"}, {1, 2, 1}},
    {"RIGHT on screen column 80 shifts the view",
     {Letters(120)},
     {1, 80, 1},
     {"RIGHT"},
     {1, 81, 1, 31}},
    {"LEFT on column 1 of a shifted view shifts it back",
     {Letters(120)},
     {1, 31, 1, 31},
     {"LEFT"},
     {1, 30, 1}},
    {"RIGHT at the end of a line", kWords, {1, 6, 1}, {"RIGHT"}, {2, 1, 2}},
    {"RIGHT at the end of the file does nothing", kWords, {3, 5, 3}, {"RIGHT"}, {3, 5, 3}},
    {"RIGHT at the end of a line in a shifted view",
     {Letters(100), "x"},
     {1, 101, 1, 31},
     {"RIGHT"},
     {2, 1, 2}},
    {"RIGHT at the end of the line on row 22",
     NumberedLines(30),
     {22, 8, 22},
     {"RIGHT"},
     {23, 1, 22}},
    {"RIGHT forgets the column",
     {Letters(60), Letters(10), Letters(60)},
     {1, 5, 1, 1, 50},
     {"RIGHT", "DOWN"},
     {2, 6, 2}},
    {"LEFT at column 1 goes to the end of the line before", kWords, {2, 1, 2}, {"LEFT"}, {1, 6, 1}},
    {"LEFT at the start of the file does nothing", kWords, {1, 1, 1}, {"LEFT"}, {1, 1, 1}},
    {"LEFT at column 1 on row 1", NumberedLines(30), {10, 1, 1}, {"LEFT"}, {9, 7, 1}},
    {"LEFT at column 1 onto a long line",
     {Letters(120), "x"},
     {2, 1, 2},
     {"LEFT"},
     {1, 121, 1, 61}},
    {"LEFT at column 1 on row 1 onto a long line",
     {Letters(120), "x"},
     {2, 1, 1},
     {"LEFT"},
     {1, 121, 1, 61}},
    {"SHIFT RIGHT", kWords, {2, 2, 2}, {"SHIFT RIGHT"}, {2, 9, 2}},
    {"SHIFT RIGHT on a long line", {Letters(120)}, {1, 1, 1}, {"SHIFT RIGHT"}, {1, 121, 1, 61}},
    {"SHIFT LEFT", {Letters(120)}, {1, 100, 1, 61}, {"SHIFT LEFT"}, {1, 1, 1}},

    // Words.
    {"CTRL RIGHT from the a goes to the d", kWords, {2, 1, 2}, {"CTRL RIGHT"}, {2, 6, 2}},
    {"CTRL LEFT from the f goes to the c", kWords, {2, 8, 2}, {"CTRL LEFT"}, {2, 3, 2}},
    {"CTRL LEFT from the b goes to the line before", kWords, {2, 2, 2}, {"CTRL LEFT"}, {1, 6, 1}},
    {"CTRL LEFT from the line end passes the last word",
     kWords,
     {2, 9, 2},
     {"CTRL LEFT"},
     {2, 3, 2}},
    {"CTRL RIGHT from the last word goes to the next line",
     kWords,
     {2, 6, 2},
     {"CTRL RIGHT"},
     {3, 1, 3}},
    {"CTRL RIGHT at the end of the file does nothing",
     kWords,
     {3, 2, 3},
     {"CTRL RIGHT"},
     {3, 2, 3}},
    {"CTRL RIGHT over delimiters", {"if(a.b, \"c\")"}, {1, 1, 1}, {"CTRL RIGHT"}, {1, 4, 1}},
    {"CTRL RIGHT: control and extended characters are in words",
     {"a\x1b\xe9 b"},
     {1, 1, 1},
     {"CTRL RIGHT"},
     {1, 5, 1}},
    {"CTRL RIGHT beyond the view",
     {std::string(90, 'a') + " b"},
     {1, 1, 1},
     {"CTRL RIGHT"},
     {1, 92, 1, 31}},
    {"CTRL LEFT back out of a shifted view",
     {"abc" + std::string(97, ' ') + "xyz"},
     {1, 101, 1, 61},
     {"CTRL LEFT"},
     {1, 3, 1}},

    // RESUME.
    {"RESUME 15", NumberedLines(30), {1, 1, 1}, {"RESUME", "1", "5", "RETURN"}, {15, 1, 11}},
    {"RESUME 3 from below",
     NumberedLines(30),
     {20, 4, 15, 1},
     {"RESUME", "3", "RETURN"},
     {3, 1, 3}},
    {"RESUME 0 goes to line 1",
     NumberedLines(30),
     {20, 4, 15},
     {"RESUME", "0", "RETURN"},
     {1, 1, 1}},
    {"RESUME beyond the end goes to the last line",
     NumberedLines(30),
     {2, 1, 2},
     {"RESUME", "9", "9", "RETURN"},
     {30, 1, 11}},
    {"RESUME with RETURN alone goes to line 1",
     NumberedLines(30),
     {20, 4, 15},
     {"RESUME", "RETURN"},
     {1, 1, 1}},
    {"RESUME to the current line does not move",
     {"a", Letters(50), "c"},
     {2, 30, 2, 1, 40},
     {"RESUME", "2", "RETURN"},
     {2, 30, 2, 1, 40}},
    {"RESUME takes a character of several keys whole, as no digit",
     NumberedLines(30),
     {1, 1, 1},
     {"RESUME", "1", "\xf0\x9f\x98\x80", "5", "RETURN"},
     {15, 1, 11}},
    {"RESUME BREAK does not move",
     NumberedLines(30),
     {20, 4, 15},
     {"RESUME", "3", "BREAK"},
     {20, 4, 15}},
    {"RESUME resets the view and the column",
     {Letters(120), "b"},
     {1, 100, 1, 61, 110},
     {"RESUME", "2", "RETURN"},
     {2, 1, 2}},
    {"RESUME with keypad digits",
     NumberedLines(30),
     {1, 1, 1},
     {"RESUME", "KEYPAD 1", "SHIFT KEYPAD 2", "RETURN"},
     {12, 1, 11}},
    {"RESUME: DEL removes a digit",
     NumberedLines(30),
     {1, 1, 1},
     {"RESUME", "2", "5", "DEL", "RETURN"},
     {2, 1, 2}},
    {"RESUME: DEL of every digit leaves 0",
     NumberedLines(30),
     {20, 1, 5},
     {"RESUME", "7", "DEL", "RETURN"},
     {1, 1, 1}},
    {"RESUME: other keys are refused",
     NumberedLines(30),
     {1, 1, 1},
     {"RESUME", "x", "DOWN", "4", "RETURN"},
     {4, 1, 4}},
    {"RESUME: an eleventh digit is refused",
     NumberedLines(30),
     {1, 1, 1},
     {"RESUME", "0", "0", "0", "0", "0", "0", "0", "0", "0", "5", "9", "RETURN"},
     {5, 1, 5}},
    {"RESUME: a number past 65535 does not wrap: past the end it is the last line",
     NumberedLines(30),
     {9, 1, 9},
     {"RESUME", "6", "5", "5", "4", "0", "RETURN"},
     {30, 1, 11}},
    {"RESUME: ten nines are past the largest line number, and still the last line",
     NumberedLines(30),
     {9, 1, 9},
     {"RESUME", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "RETURN"},
     {30, 1, 11}},
};

// Runs the whole table. The checks are EXPECTs, so one failing case does not keep the later ones
// from running.
TEST_F(MovementTest, EachCommandLeavesCursorLineAndView) {
  for (const MoveCase& c : kMoveCases) {
    // Puts the case's description on every failure reported in this round of the loop, also those
    // raised inside ExpectAt.
    SCOPED_TRACE(c.what);
    Open(c.text, c.start);
    Press(c.keys);
    ExpectAt(c.end);
    EXPECT_EQ(Lines(h.editor()), c.text);
  }
}

// The run looks for a key after each line, and a key is already queued behind the command, so it
// stops after a single line.
TEST_F(MovementTest, UntilKeyStopsOnAKeyAndConsumesIt) {
  Open(NumberedLines(30), {1, 1, 1});
  Press({"CTRL NEXT SCREEN", "x"});
  ExpectAt({2, 1, 2});
  // The "x" that stopped the run must not have been typed into the text.
  EXPECT_EQ(Lines(h.editor()), NumberedLines(30));

  Press({"CTRL PREV SCREEN", "DOWN"});
  ExpectAt({1, 1, 1});
}

// The command looks for a key after every line; a checkpoint there sees it
// on its way and can let it take one more step before stopping it.
TEST_F(MovementTest, UntilKeyCanBeWatchedOnItsWay) {
  Open(NumberedLines(30), {1, 1, 1});
  // Key and Checkpoint just queue; the editor does nothing until Run. The lambda captures nothing
  // and uses the harness it is handed, whose name hides the fixture's member.
  h.Key("CTRL NEXT SCREEN").Checkpoint([](Harness& h) {
    EXPECT_EQ(h.editor().edit.lineNumber, 2);
    // The status row has to follow the run line by line, not just when it ends. The cut to 8
    // characters leaves out the rest of the row.
    EXPECT_EQ(h.RowTrimmed(24).substr(0, 8), " Line: 2");
    h.Checkpoint([](Harness& h) {
      EXPECT_EQ(h.editor().edit.lineNumber, 3);
      h.Key("x");
    });
  });
  h.Run();
  ExpectAt({3, 1, 3});
  EXPECT_TRUE(h.keys().empty());
}

// The cheap updates: each one compared byte for byte with what it should
// send, and row by row with a full redisplay (ExpectAt).
struct UpdateCase {
  const char* what;
  std::vector<std::string> text;
  Spot start;
  // A single key, so that the transcript holds the bytes of one update and nothing else.
  std::string_view key;
  Spot end;
  // The exact bytes expected, in order. A longer sequence with the same picture on the screen
  // still fails.
  std::string sent;
};

// Next line (\x85) goes to column 1 by itself, but reverse index (\x8d or ESC M) keeps the column,
// so a carriage return follows it before the new row is drawn. Where the view shifts, the string
// holds the scroll, if any, and the cursor placement, such as column 81 - 31 + 1 = 51; the redrawn
// rows are left to ExpectAt.
const UpdateCase kUpdateCases[] = {
    {"a line move inside the screen is a cursor move",
     NumberedLines(30),
     {5, 1, 5},
     "DOWN",
     {6, 1, 6},
     "\x1b[06;01f"},
    {"UP inside the screen", NumberedLines(30), {5, 3, 5}, "UP", {4, 3, 4}, "\x1b[04;03f"},
    {"RIGHT is one column", NumberedLines(30), {5, 3, 5}, "RIGHT", {5, 4, 5}, "\x1b[1C"},
    {"LEFT is one column", NumberedLines(30), {5, 3, 5}, "LEFT", {5, 2, 5}, "\x1b[1D"},
    {"SHIFT LEFT is a carriage return",
     NumberedLines(30),
     {5, 3, 5},
     "SHIFT LEFT",
     {5, 1, 5},
     "\r"},
    {"DOWN on row 22 scrolls with next line and draws the new row",
     NumberedLines(30),
     {22, 1, 22},
     "DOWN",
     {23, 1, 22},
     "\x85line 23\x1b[22;01f"},
    {"UP on row 1 scrolls with reverse index and draws the new row",
     NumberedLines(30),
     {10, 2, 1},
     "UP",
     {9, 2, 1},
     "\x8d\rline 9\x1b[01;02f"},
    {"the scrolled-in row is drawn from the view offset with its symbols",
     [] {
       auto t = NumberedLines(30);
       // The literals are split because a hex escape swallows every hex digit after it: "\x1bb"
       // would be read as one escape. From offset 31 the last ten of the 40 dashes show, then the
       // letters, with each control character drawn as a symbol from the line-drawing set between
       // ESC ( 0 and ESC ( B.
       t[22] = std::string(40, '-') +
               "a\x1b"
               "b\x08"
               "c\x0a"
               "d\x0c"
               "e";
       t[21] = std::string(40, '=');
       return t;
     }(),
     {22, 35, 22, 31},
     "DOWN",
     {23, 35, 22, 31},
     "\x85----------a\x1b(0`\x1b(Bb\x1b(0"
     "a\x1b(Bc\x1b(0"
     "e\x1b(Bd\x1b(0"
     "c\x1b(Be\x1b[22;05f"},
    {"RIGHT at the end of the line on row 22",
     NumberedLines(30),
     {22, 8, 22},
     "RIGHT",
     {23, 1, 22},
     "\x85line 23\r"},
    {"LEFT at column 1 on row 1",
     NumberedLines(30),
     {10, 1, 1},
     "LEFT",
     {9, 7, 1},
     "\x1bM\rline 9"},
    {"RIGHT on column 80 redraws and shifts",
     {Letters(120)},
     {1, 80, 1},
     "RIGHT",
     {1, 81, 1, 31},
     "\x1b[01;51f"},
    {"LEFT on column 1 of a shifted view",
     {Letters(120)},
     {1, 31, 1, 31},
     "LEFT",
     {1, 30, 1},
     "\x1b[01;30f"},
    {"UP on row 1 onto a short line out of view redraws",
     {"short", Letters(120)},
     {2, 100, 1, 61},
     "UP",
     {1, 6, 1, 1, 100},
     "\x8d\r\x1b[01;06f"},
};

TEST_F(MovementTest, EachScreenUpdatePathDrawsWhatARedisplayWould) {
  for (const UpdateCase& c : kUpdateCases) {
    SCOPED_TRACE(c.what);
    Open(c.text, c.start);
    Press({c.key});
    // Taken before ExpectAt, whose redisplay works on the same terminal.
    EXPECT_EQ(h.TakeTranscript(), c.sent);
    ExpectAt(c.end);
  }
}

// Crossing the block's first and last lines switches the terminal's
// rendition, so that typing there shows highlighted.
TEST_F(MovementTest, BlockRenditionFollowsTheCursorLine) {
  const std::vector<std::string> text = {"one", "two", "three", "", "five", "six"};
  Open(text, {1, 1, 1});
  SetBlock(h.editor(), 3, 1, 5, 2);
  // Shows the block before the walk, so that the steps have no highlighting left to draw and send
  // just a rendition switch and a cursor move.
  Redisplay(h.editor(), h.editor());
  h.TakeTranscript();
  // A reference, so it shows the editor's current flag after every step.
  const BlockMarks& b = h.editor().block;

  struct Step {
    std::string_view key;
    bool reverse;
    std::string sent;
  };
  const Step steps[] = {
      {"DOWN", false, "\x1b[02;01f"},
      {"DOWN", true, "\x1b[7m\x1b[03;01f"},  // onto the begin line
      {"DOWN", true, "\x1b[04;01f"},
      {"DOWN", true, "\x1b[05;01f"},
      {"DOWN", false, "\x1b[m\x1b[06;01f"},  // off the end line
      {"UP", true, "\x1b[7m\x1b[05;01f"},    // back onto the end line
      {"UP", true, "\x1b[04;01f"},
      {"UP", true, "\x1b[03;01f"},
      {"UP", false, "\x1b[m\x1b[02;01f"},  // off the begin line
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << s.key << " to line " << h.editor().edit.lineNumber);
    Press({s.key});
    EXPECT_EQ(b.reverseOn, s.reverse);
    EXPECT_EQ(h.TakeTranscript(), s.sent);
  }
  EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
}

// An empty line inside the block that a move draws or reaches across a line
// break shows one reverse cell at the cursor. A row that shows it already
// is sent nothing: in insert mode the space would push its cell right and
// show two.
TEST_F(MovementTest, EmptyBlockLinesShowOneReverseCell) {
  // One way of reaching an empty line of the block, with the line it must end on and the exact
  // bytes.
  struct Case {
    const char* what;
    Spot start;
    std::string_view key;
    int line;
    std::string sent;
  };
  // In the first case row 10 is already on the screen with its reverse cell, so the cursor move is
  // enough. In the others the empty line is scrolled in: a space written in reverse makes the
  // cell, and the backspace returns the cursor to column 1. Every start and end line lies inside
  // the block, so no rendition switch appears.
  const Case cases[] = {
      {"RIGHT across a line break", {9, 7, 9}, "RIGHT", 10, "\x1b[10;01f"},
      {"LEFT across a line break on row 1", {11, 1, 1}, "LEFT", 10, "\x1bM\r \b"},
      {"UP on row 1", {11, 1, 1}, "UP", 10, "\x8d\r\x1b[01;01f \b"},
      {"DOWN on row 22", {22, 1, 22}, "DOWN", 23, "\x85\x1b[22;01f \b"},
  };
  auto text = NumberedLines(30);
  text[9] = "";
  text[22] = "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(text, c.start);
    SetBlock(h.editor(), 5, 1, 25, 3);
    Redisplay(h.editor(), h.editor());
    // Next line and reverse index act from wherever the terminal's cursor is, so it has to stand
    // on the start spot before the key is pressed.
    PlaceCursor(h.editor(), h.editor());
    h.TakeTranscript();
    Press({c.key});
    EXPECT_EQ(h.editor().edit.lineNumber, c.line);
    EXPECT_TRUE(h.editor().block.reverseOn);
    EXPECT_EQ(h.TakeTranscript(), c.sent);
    EXPECT_TRUE(AttrReverse(h.Attr(h.CursorRow(), 1)));
    // A reverse cell in column 2 would mean that a second space had been written in insert mode
    // and had pushed the first one along.
    EXPECT_FALSE(AttrReverse(h.Attr(h.CursorRow(), 2)));
    EXPECT_EQ(h.CursorCol(), 1);
  }
}

// A jump passes over the block's first line without stepping onto it, so the rendition has to be
// settled from the target line: 15 lies within 10 to 20, 25 does not.
TEST_F(MovementTest, GoToLineIntoABlockSetsTheRendition) {
  Open(NumberedLines(30), {1, 1, 1});
  SetBlock(h.editor(), 10, 1, 20, 3);
  Press({"RESUME", "1", "5", "RETURN"});
  EXPECT_TRUE(h.editor().block.reverseOn);
  Press({"RESUME", "2", "5", "RETURN"});
  EXPECT_FALSE(h.editor().block.reverseOn);
}

TEST_F(MovementTest, GoToLineAsksOnTheStatusRow) {
  // Gives the status row a file name to show. The exact comparison below then proves that the
  // prompt has replaced the row and not just part of it.
  h.editor().fileName = "NOTES.TXT";
  Open(NumberedLines(30), {5, 3, 5});
  Press({"RESUME", "1", "2"});  // the entry is still waiting
  EXPECT_EQ(h.RowTrimmed(24), "Go to what line? 12");
}

// The entry watched while it waits, key by key, and then answered: the
// keys a checkpoint gives come before the rest of the script.
TEST_F(MovementTest, GoToLineIsWatchedWhileItWaitsAndThenAnswered) {
  h.editor().fileName = "NOTES.TXT";
  Open(NumberedLines(30), {5, 3, 5});
  // The script is the two keys, a checkpoint, a second checkpoint and RETURN. Each checkpoint is
  // met when the prompt asks for a key and finds it next in the queue.
  h.Keys({"RESUME", "1"})
      .Checkpoint([](Harness& h) {
        EXPECT_EQ(h.RowTrimmed(24), "Go to what line? 1");
        EXPECT_EQ(h.CursorRow(), 24);
        EXPECT_EQ(h.editor().edit.lineNumber, 5);  // nothing has moved yet
        h.Key("2");
      })
      .Checkpoint([](Harness& h) {
        EXPECT_EQ(h.RowTrimmed(24), "Go to what line? 12");
        // The prompt has the status row to itself; the text rows stay as they were while it waits.
        EXPECT_EQ(h.RowTrimmed(5), "line 5");
      })
      .Key("RETURN");
  h.Run();
  EXPECT_NE(h.RowTrimmed(24).find("Line: 12"), std::string::npos);
  ExpectAt({12, 1, 11});
  EXPECT_TRUE(h.keys().empty());
}

TEST_F(MovementTest, GoToLinePutsTheStatusRowBack) {
  h.editor().fileName = "NOTES.TXT";
  Open(NumberedLines(30), {5, 3, 5});
  Press({"RESUME", "1", "2", "RETURN"});
  // Once the entry is finished the prompt must be gone and the usual contents back, with the new
  // line number.
  EXPECT_EQ(h.RowTrimmed(24).find("Go to"), std::string::npos);
  EXPECT_NE(h.RowTrimmed(24).find("File: NOTES.TXT"), std::string::npos);
  EXPECT_NE(h.RowTrimmed(24).find("Line: 12"), std::string::npos);
  ExpectAt({12, 1, 11});
}

// Random walks over a text with long, short, empty and symbol-holding lines:
// after every key the screen is what a redisplay draws, the cursor stands
// where the state says, and the state agrees with the chain.
TEST_F(MovementTest, RandomMovesKeepScreenAndStateInStep) {
  // LEFT and RIGHT are listed twice, so each is drawn twice as often as another key. The runs that
  // go on until a key, CTRL NEXT SCREEN and CTRL PREV SCREEN, and the prompting RESUME are left
  // out, as each step supplies a single key.
  const std::vector<std::string_view> keys = {"UP",
                                              "DOWN",
                                              "LEFT",
                                              "RIGHT",
                                              "SHIFT UP",
                                              "SHIFT DOWN",
                                              "SHIFT LEFT",
                                              "SHIFT RIGHT",
                                              "CTRL UP",
                                              "CTRL DOWN",
                                              "CTRL LEFT",
                                              "CTRL RIGHT",
                                              "PREV SCREEN",
                                              "NEXT SCREEN",
                                              "SHIFT PREV SCREEN",
                                              "SHIFT NEXT SCREEN",
                                              "RIGHT",
                                              "LEFT"};
  std::vector<std::string> text;
  for (int i = 0; i < 60; ++i) {
    switch (i % 7) {
      // Lengths grow with i, from 10 letters at i = 0 to 178 at i = 56, so that ends of lines fall
      // on both sides of the view's edges.
      case 0: text.push_back(Letters(10 + i * 3)); break;
      case 1: text.push_back(""); break;
      case 2:
        // Split after the escape because the "d" that follows is a hex digit and would be read as
        // part of it.
        text.push_back(
            "a, b. c\x1b"
            "d (e) f");
        break;
      // The last word starts at column 87, beyond an unshifted view, so word moves to it and back
      // have to shift the view.
      case 3: text.push_back(std::string(85, 'x') + " end"); break;
      case 4: text.push_back("w" + std::to_string(i)); break;
      case 5: text.push_back(Letters(170)); break;
      default: text.push_back("  indented words here"); break;
    }
  }
  // With fixed seeds a failing walk can be repeated. The standard fixes the numbers of mt19937 but
  // not how uniform_int_distribution uses them, so another standard library may walk differently.
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Open(text, {1, 1, 1});
    std::mt19937 random(seed);
    // Both bounds are inclusive, hence the - 1.
    std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
    // Every key since the start of the walk, printed on failure so that the keys can be replayed.
    std::string history;
    for (int step = 0; step < 1000; ++step) {
      std::string_view key = keys[pick(random)];
      history += std::string(key) + ", ";
      Press({key});
      const EditState& e = h.editor().edit;
      // Worked out from the records themselves, as a check on the number the editor keeps up to
      // date move by move.
      const int number = LineNumberFromChain(h.editor());
      // ASSERT and not EXPECT from here on: after a wrong state every later step would fail too,
      // so the test ends at the first one.
      ASSERT_EQ(e.lineNumber, number) << history;
      ASSERT_GE(e.cursorRow, 1) << history;
      ASSERT_LE(e.cursorRow, std::min(22, number)) << history;
      const int c = e.curCol - 3;
      // The view is 80 columns wide: at offset 31 the cursor may stand on text columns 31 to 110.
      ASSERT_TRUE(c >= e.hOffset && c <= e.hOffset + 79) << history;
      // Allows the offsets 1, 31, 61 and so on.
      ASSERT_EQ((e.hOffset - 1) % 30, 0) << history;
      ASSERT_EQ(h.CursorRow(), e.cursorRow) << history;
      ASSERT_EQ(h.CursorCol(), c - e.hOffset + 1) << history;
      ASSERT_EQ(CheckChain(h.editor()), std::nullopt) << history;
      // Comes last because it redraws the rows. The next key's update therefore starts from a
      // freshly drawn screen.
      ASSERT_TRUE(ScreenAsRedisplayed()) << history;
    }
  }
}

}  // namespace
}  // namespace zek::testing
