// Typing: characters, TAB, RETURN with auto-indent, the storable control
// characters and COMPOSE, in insert and overwrite mode, through the open line.
#include "edit/typing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "display/redisplay.h"
#include "display/status_line.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/text_builder.h"
#include "text/line_store.h"
#include "text/store_escapes.h"

namespace zek::testing {
namespace {

// Types keys into a prepared text and checks the stored lines, the cursor, the block marks and the
// screen. Prepare loads a Setup into a started Harness, the keys run, ExpectConsistent compares
// records and screen, and ClosedText closes an open line before reading the text. The tables hold
// cases that need only the end state; the single tests after them look at what a table cannot
// show, such as the bytes sent to the terminal, shifted and scrolled views, and very long lines.
// Cursor positions are read before ClosedText, since closing acts on the editor.
struct Setup {
  std::vector<std::string> lines = {""};
  int line = 1;  // the cursor's line, column and row
  int col = 1;
  int row = 1;
  bool insert = true;
  bool autoIndent = false;
  int tab = 8;
};

// An editor showing `s.lines` with the cursor placed as asked.
void Prepare(Harness& h, const Setup& s) {
  h.Start();
  Editor& e = h.editor();
  e.settings.autoIndent = s.autoIndent;
  e.settings.tabWidth.Set(s.tab);
  if (!s.insert) ToggleInsertMode(e, e);
  ShowText(e, s.lines, {s.line, s.col, s.row});
}

// Looks at the records and the screen separately, since a key can store the right bytes and still
// draw them wrongly.
void ExpectConsistent(Harness& h) {
  auto chain = CheckChain(h.editor());
  EXPECT_FALSE(chain) << *chain;
  auto screen = TextAreaMismatch(h.editor());
  EXPECT_FALSE(screen) << *screen;
}

// Closes the line (as any function key would) and returns the text.
std::vector<std::string> ClosedText(Harness& h) {
  // The line may be closed already, as after the case that ends with BREAK, so the state is asked
  // first.
  if (h.editor().edit.lineOpen) CloseLine(h.editor(), h.editor());
  return Lines(h.editor());
}

struct Case {
  const char* name;
  Setup setup;
  std::vector<std::string_view> keys;
  std::vector<std::string> text;  // after closing the line
  // Counted in stored bytes from 1: a composed letter kept as two UTF-8 bytes leaves the cursor at
  // 3.
  int col;                        // the cursor's column in the line
  int lineNumber;
};

// TAB puts in spaces up to the next stop. At width 8 the stops are 1, 9, 17 and so on to 249 and
// 257, so from column 250 it types seven spaces and ends at 257. With auto-indent, RETURN in
// insert mode repeats the line's leading blanks before the split text. In overwrite mode it adds
// none when a next line exists and goes over the blanks both lines share: with 6 and 2 the cursor
// stops at 3.
const Case kCases[] = {
    {"insert into the empty text", {}, {"a", "b", "c"}, {"abc"}, 4, 1},
    {"insert in the middle pushes the rest", {{"hello"}, 1, 3}, {"X", "Y"}, {"heXYllo"}, 5, 1},
    {"overwrite in the middle", {{"hello"}, 1, 2, 1, false}, {"A", "B"}, {"hABlo"}, 4, 1},
    {"overwrite past the end",
     {{"ab", "next"}, 1, 2, 1, false},
     {"x", "y", "z"},
     {"axyz", "next"},
     5,
     1},
    {"overwrite past the end of the last line",
     {{"ab"}, 1, 2, 1, false},
     {"x", "y"},
     {"axy"},
     4,
     1},
    {"overwrite keeps an extended character later on",
     {{"abc\xe9"
       "def",
       "x"},
      1,
      1,
      1,
      false},
     {"Z", "BREAK"},
     {"Zbc\xe9"
      "def",
      "x"},
     2,
     1},
    {"control characters are stored", {}, {"BS", "LF", "SHIFT ESC"}, {"\x08\x0a\x1b"}, 4, 1},
    {"ESC alone stores nothing", {}, {"ESC", "b"}, {"b"}, 2, 1},
    {"CTRL c stores nothing", {}, {"CTRL c", "b"}, {"b"}, 2, 1},
    {"SHIFT LF stores a form feed", {}, {"SHIFT LF"}, {"\x0c"}, 2, 1},
    {"CTRL with a letter stores nothing", {}, {"CTRL a", "b"}, {"b"}, 2, 1},
    {"keypad keys type their characters",
     {},
     {"KEYPAD 5", "KEYPAD DASH", "KEYPAD PERIOD"},
     {"5-."},
     4,
     1},
    {"tab at column 1, width 8", {}, {"TAB", "x"}, {"        x"}, 10, 1},
    {"tab at column 8", {{"1234567"}, 1, 8}, {"TAB", "x"}, {"1234567 x"}, 10, 1},
    {"tab at column 9", {{"12345678"}, 1, 9}, {"TAB", "x"}, {"12345678        x"}, 18, 1},
    {"tab at column 4, width 4", {{"abc"}, 1, 4, 1, true, false, 4}, {"TAB"}, {"abc "}, 5, 1},
    {"tab at column 250",
     {{std::string(249, 'w')}, 1, 250},
     {"TAB"},
     {std::string(249, 'w') + "       "},
     257,
     1},
    {"RETURN in the middle of a line, insert",
     {{"abcdef", "z"}, 1, 4},
     {"RETURN"},
     {"abc", "def", "z"},
     1,
     2},
    {"RETURN at the end of the last line, insert",
     {{"abc"}, 1, 4},
     {"RETURN", "x"},
     {"abc", "x"},
     2,
     2},
    {"RETURN in the middle of the last line, insert",
     {{"abcdef"}, 1, 3},
     {"RETURN"},
     {"ab", "cdef"},
     1,
     2},
    {"RETURN in overwrite mode goes to the next line",
     {{"abcdef", "ghi"}, 1, 3, 1, false},
     {"RETURN"},
     {"abcdef", "ghi"},
     1,
     2},
    {"RETURN in overwrite mode on the last line adds a line",
     {{"abcdef"}, 1, 3, 1, false},
     {"RETURN", "x"},
     {"abcdef", "x"},
     2,
     2},
    {"RETURN after typing over the end, overwrite",
     {{"ab", "cd"}, 1, 2, 1, false},
     {"x", "y", "RETURN"},
     {"axy", "cd"},
     1,
     2},
    {"auto-indent, insert",
     {{"    four"}, 1, 9, 1, true, true},
     {"RETURN", "x"},
     {"    four", "    x"},
     6,
     2},
    {"auto-indent carries the split text",
     {{"  ab"}, 1, 4, 1, true, true},
     {"RETURN"},
     {"  a", "  b"},
     3,
     2},
    {"auto-indent, overwrite onto an indented line",
     {{"      six", "  two"}, 1, 4, 1, false, true},
     {"RETURN"},
     {"      six", "  two"},
     3,
     2},
    {"auto-indent off", {{"    four"}, 1, 9}, {"RETURN", "x"}, {"    four", "x"}, 2, 2},
    // A UTF-8 text keeps the composed letter as its UTF-8 bytes.
    {"compose e", {}, {"COMPOSE", "e"}, {"\xc3\xa5"}, 3, 1},
    {"compose SHIFT A", {}, {"COMPOSE", "A"}, {"\xc3\x81"}, 3, 1},
    {"compose space is refused", {}, {"COMPOSE", "SPACE"}, {""}, 1, 1},
    {"compose dollar is refused", {}, {"COMPOSE", "$"}, {""}, 1, 1},
    {"compose DEL is refused", {}, {"COMPOSE", "DEL"}, {""}, 1, 1},
    {"compose and an arrow is refused", {}, {"COMPOSE", "UP"}, {""}, 1, 1},
    {"compose and CTRL is refused", {}, {"COMPOSE", "CTRL e"}, {""}, 1, 1},
};

// COMPOSE types a byte of DEC Multinational, as an 8-bit text holds it. Á
// (C1h) goes in as the store's escape for that byte, two stored bytes.
TEST(Typing, ComposeInAnEightBitText) {
  const Case kCompose[] = {
      {"compose e", {}, {"COMPOSE", "e"}, {"\xe5"}, 2, 1},
      {"compose SHIFT A", {}, {"COMPOSE", "A"}, {EscapeForStore("\xc1")}, 3, 1},
  };
  for (const Case& c : kCompose) {
    SCOPED_TRACE(c.name);
    Harness h;
    Prepare(h, c.setup);
    // The text is still empty here, so the switch of encoding affects only what the keys store.
    h.editor().form.encoding = TextEncoding::kEightBit;
    h.Keys(c.keys).Run();
    ExpectConsistent(h);
    EXPECT_EQ(h.editor().edit.curCol - 3, c.col);
    EXPECT_EQ(ClosedText(h), c.text);
  }
}

// RETURN in overwrite mode with auto-indent goes over the blanks the two
// lines share, but not onto a blank that a combining mark joins: the cursor
// stands before that character, never inside it.
TEST(Typing, OverwriteIndentStopsBeforeABlankWithAMark) {
  Harness h;
  Prepare(h, {{"    ab", "  \u0301cd"}, 1, 1, 1, false, true});
  h.Key("RETURN").Run();
  ExpectConsistent(h);
  EXPECT_EQ(h.editor().edit.lineNumber, 2u);
  // Both lines begin with two blanks, which alone would give 3; the mark on the second blank holds
  // the cursor at 2.
  EXPECT_EQ(h.editor().edit.curCol - 3, 2);  // before the second blank
}

TEST(Typing, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Prepare(h, c.setup);
    h.Keys(c.keys).Run();
    ExpectConsistent(h);
    EXPECT_EQ(h.editor().edit.curCol - 3, c.col);
    EXPECT_EQ(h.editor().edit.lineNumber, c.lineNumber);
    EXPECT_EQ(ClosedText(h), c.text);
    // A COMPOSE sequence, finished or refused, must leave no keyboard light on.
    EXPECT_EQ(h.editor().console.keyboardLights(), 0);
  }
}

// The first key is typed before anything is measured, so the work of opening the line is not
// counted. The second must leave the record where it is, raise bufTop by one and send nothing but
// its own character, although text follows the cursor.
TEST(Typing, AKeystrokeWritesOneByteAndMovesNoRecord) {
  Harness h;
  Prepare(h, {{"first", "second line", "third"}, 2, 4});
  h.Key("x").Run();
  const Offset line = h.editor().edit.curLine;
  const Offset top = h.editor().edit.bufTop;
  h.TakeTranscript();
  h.Key("y").Run();
  EXPECT_EQ(h.editor().edit.curLine, line);
  EXPECT_EQ(h.editor().edit.bufTop, top + 1);
  EXPECT_EQ(h.TakeTranscript(), "y");
}

// The record stays at offset 0. Its text begins at offset 4, so "a" takes that byte and a bufTop
// of 6 leaves one byte behind it.
TEST(Typing, TheEmptyTextIsNotCopied) {
  Harness h;
  h.Start();
  h.Key("a").Run();
  EXPECT_EQ(h.editor().edit.curLine, 0);
  EXPECT_EQ(h.editor().edit.bufTop, 6);
}

TEST(Typing, InsertModeEchoPushesTheRowRight) {
  Harness h;
  Prepare(h, {{"hello world"}, 1, 6});
  h.Type("XY").Run();
  EXPECT_EQ(h.RowTrimmed(1), "helloXY world");
  EXPECT_EQ(h.CursorCol(), 8);
  // Skips the row's first character and compares the next 17: "Line: 1", five blanks and "Colum".
  EXPECT_EQ(h.RowTrimmed(24).substr(1, 17), "Line: 1     Colum");
}

// The "b" fills column 80 and the view stays, though the cursor is now past the edge. Only the "c"
// in column 81 moves the view to 31; the cursor then stands in column 82, which is screen column
// 82 - 31 + 1 = 52.
TEST(Typing, TheEightyFirstColumnShiftsTheView) {
  Harness h;
  Prepare(h, {{std::string(79, 'a')}, 1, 80});
  h.Key("b").Run();
  EXPECT_EQ(h.editor().edit.hOffset, 1);
  h.Key("c").Run();  // column 81
  EXPECT_EQ(h.editor().edit.hOffset, 31);
  EXPECT_EQ(h.CursorCol(), 52);
  ExpectConsistent(h);
  h.Key("d").Run();
  EXPECT_EQ(h.CursorCol(), 53);
  EXPECT_EQ(ClosedText(h), (std::vector<std::string>{std::string(79, 'a') + "bcd"}));
}

TEST(Typing, MovingFromBeyondColumnEightyKeepsTheCursorWhereTheStateSays) {
  for (const char* move : {"LEFT", "RIGHT"}) {
    SCOPED_TRACE(move);
    Harness h;
    Prepare(h, {{std::string(100, 'a')}, 1, 80});
    h.Key("x").Run();  // the cursor now stands beyond column 80
    // The screen column the state implies: byte 81 has curCol 84, and 84 - 2 - 1 gives 81, one
    // more than the screen has. The move that follows must bring state and screen together again,
    // by stepping back to 80 or by shifting the view.
    EXPECT_EQ(h.editor().edit.curCol - 2 - h.editor().edit.hOffset, 81);
    h.Key(move).Run();
    const EditState& e = h.editor().edit;
    EXPECT_EQ(h.CursorCol(), e.curCol - 2 - e.hOffset);
    EXPECT_LE(h.CursorCol(), 80);
    ExpectConsistent(h);
    h.Key("y").Run();
    ExpectConsistent(h);
  }
}

TEST(Typing, ReturnResetsAShiftedView) {
  Harness h;
  Prepare(h, {{std::string(100, 'a'), "next"}, 1, 90});
  // Setup has no field for the view, so it is shifted by hand. The redraw and the cursor placement
  // bring the screen in line with it before RETURN is pressed.
  h.editor().edit.hOffset = 31;
  Redisplay(h.editor(), h.editor());
  PlaceCursor(h.editor(), h.editor());
  h.Key("RETURN").Run();
  EXPECT_EQ(h.editor().edit.hOffset, 1);
  ExpectConsistent(h);
  EXPECT_EQ(ClosedText(h),
            (std::vector<std::string>{std::string(89, 'a'), std::string(11, 'a'), "next"}));
}

TEST(Typing, ReturnOnRowTwentyTwoScrollsTheRegion) {
  const std::vector<std::string> lines = NumberedLines(30);
  for (bool insert : {true, false}) {
    SCOPED_TRACE(insert ? "insert" : "overwrite");
    Harness h;
    Prepare(h, {lines, 22, 3, 22, insert});
    h.Key("RETURN").Run();
    EXPECT_EQ(h.editor().edit.cursorRow, 22);
    ExpectConsistent(h);
    EXPECT_EQ(h.RowTrimmed(1), "line 2");
  }
}

TEST(Typing, BlockMarksFollowTheirCharacters) {
  Harness h;
  Prepare(h, {{"abcdef", "ghi"}, 1, 1});
  SetBlock(h.editor(), 1, 1, 1, 4);  // "abcd"
  // A reference, so the checks below read the marks as the keys have left them.
  const BlockMarks& b = h.editor().block;
  h.Type("XY").Run();
  CloseLine(h.editor(), h.editor());
  // A mark holds a record offset, the byte plus 3. "XY" moves "a" from byte 1 to 3 and "d" from 4
  // to 6, hence 6 and 9.
  EXPECT_EQ(b.blockBeginCol, 6);  // still on "a"
  EXPECT_EQ(b.blockEndCol, 9);    // still on "d"
  // RETURN before "d" takes the end mark to the new line.
  h.editor().edit.curCol = 9;
  h.Key("RETURN").Run();
  CloseLine(h.editor(), h.editor());
  EXPECT_EQ(b.blockEndLine, h.editor().edit.curLine);
  // "d" is now the first byte of the new line, at offset 4.
  EXPECT_EQ(b.blockEndCol, 4);
  EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"XYabc", "def", "ghi"}));
}

TEST(Typing, AVeryLongLineSurvivesMovingAwayAndBack) {
  Harness h;
  Prepare(h, {{"before", "after"}, 1, 7});
  const std::string typed = Letters(3000);
  h.Type(typed).Run();
  ExpectConsistent(h);
  // DOWN passes through the shorter line "after", so UP must return to the wanted column for "!"
  // to land behind the 3000 letters.
  h.Keys({"DOWN", "UP"}).Run();
  h.Type("!").Run();
  ExpectConsistent(h);
  EXPECT_EQ(ClosedText(h), (std::vector<std::string>{"before" + typed + "!", "after"}));
}

TEST(Typing, ALineThatFillsTheWindowGrowsUntilTheSegmentIsFull) {
  Harness h;
  // The line has 1 + 65408 = 65409 bytes, which leaves 127 below 64K even before other records are
  // counted. The 200 typed characters therefore cannot all fit.
  const std::string huge = "x" + std::string(0xFF80, 'q');
  Prepare(h, {{"first", huge}, 2, 2, 2});
  h.TakeTranscript();
  h.Type(std::string(200, 'a')).Run();
  const std::string sent = h.TakeTranscript();
  EXPECT_NE(sent.find('\x07'), std::string::npos);  // the last keystrokes are refused
  auto chain = CheckChain(h.editor());
  EXPECT_FALSE(chain) << *chain;
  const std::vector<std::string> text = ClosedText(h);
  ASSERT_FALSE(text.empty());
  const std::string& line = text.back();
  // The number accepted is worked out from the line's growth, as it depends on the room the other
  // records take. The bounds ask only that some characters went in and some were refused.
  const std::size_t typed = line.size() - huge.size();
  EXPECT_GT(typed, 0u);
  EXPECT_LT(typed, 200u);
  // Compared inside EXPECT_TRUE so that a failure does not print two strings of some 64K. The
  // accepted characters must stand together between the "x" and the first "q".
  EXPECT_TRUE(line == "x" + std::string(typed, 'a') + huge.substr(1)) << "the long line changed";
}

}  // namespace
}  // namespace zek::testing
