/*
 * Feeds control strings to a Terminal and compares what it holds afterwards: cells, cursor, line
 * sizes, modes, and the log of scrolls and shifts it hands out through TakeChanges. Many tests are
 * tables in which a case gets a fresh terminal, so the order of the cases does not matter; those
 * about screen text and cursor go through CheckScreen. Taking the changes empties the log, so
 * tests about operations take them once before the bytes they measure. The last part drives one
 * terminal with random streams, copies its screen, and replays the logged operations on the copy,
 * which must then equal the real screen.
 */
#include "console/terminal.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "console/charsets.h"

namespace zek {

// Readable failure output for the terminal's types.
void PrintTo(const LineOp& op, std::ostream* os) {
  // The name is picked by the enumerator's value with no bounds check, so this list must keep the
  // order of LineOp::Kind and grow with it.
  static constexpr const char* kNames[] = {"ScrollUp", "ScrollDown", "InsertChars", "DeleteChars"};
  *os << kNames[static_cast<int>(op.kind)] << "(top " << op.top << ", bottom " << op.bottom
      << ", col " << op.col << ", count " << op.count << ")";
}

// Googletest looks for PrintTo in the namespace of the argument's type, so both overloads stand in
// zek itself. Inside the unnamed namespace below they would not be found, and failures would fall
// back to a generic print.
void PrintTo(LineSize size, std::ostream* os) {
  static constexpr const char* kNames[] = {"Single", "DoubleTop", "DoubleBottom", "DoubleWidth"};
  *os << kNames[static_cast<int>(size)];
}

namespace {

using namespace std::string_literals;
using Kind = LineOp::Kind;

// Rows, columns and cursor positions in these tests are 0-based, as the
// terminal's interface has them; the control strings are 1-based.

constexpr int kRows = ScreenGeometry::kMinRows;
// A default Terminal has this smallest size, 24 rows by 80 columns. The tables below also write
// its limits as plain numbers (23, 79, 21 for the editor's last text row), so a new minimum size
// would mean changing them too.
constexpr int kCols = ScreenGeometry::kMinColumns;

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

std::string Spaces(int n) { return std::string(n, ' '); }

// Only trailing blanks go. Leading ones stay, so expected texts that start further right carry
// Spaces(n) in front, and an all-blank row becomes "".
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// "r07 abcdefghijklmnopqrstuvwxyz" on row 7 and so on: every row different,
// with letters to shift around.
std::string Label(int row) {
  // Four characters come before the letters, so 'a' sits at column 4, which a control string calls
  // column 5. A label is 30 cells long and the other 50 stay blank.
  char text[16];
  std::snprintf(text, sizeof text, "r%02d ", row);
  // The s suffix matters: it makes the right side a std::string, since two character pointers
  // cannot be added.
  return text + "abcdefghijklmnopqrstuvwxyz"s;
}

// Sets the cells directly instead of printing them, so the starting screen does not depend on the
// control string handling that the cases are there to check.
void FillLabelled(Terminal& t) {
  for (int row = 0; row < kRows; ++row) {
    const std::string text = Label(row);
    for (int col = 0; col < static_cast<int>(text.size()); ++col) {
      t.SetGlyph(row, col, static_cast<std::uint8_t>(text[col]));
    }
  }
}

// Makes a byte string readable in a failure trace: ESC becomes \e, other control bytes and
// everything from 0x7F up become hex, the rest stays. The byte 0x85, for example, comes out as the
// four characters \x85.
std::string Escaped(const std::string& bytes) {
  std::string out;
  // Unsigned on purpose: where plain char is signed, 0x85 would be negative, pass the test for
  // less than 0x20, and be formatted as a sign-extended number that does not fit the buffer.
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "\\e";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The editor's own modes while it edits: no wrap, region rows 1 to 22.
const std::string kEditing = "\e[?7l\x11\e[1;22r";

// One row of a table for CheckScreen. The bytes count rows and columns from 1 and the expected
// values from 0, so "\e[5;10H" goes with cursor 4, 9.
struct ScreenCase {
  const char* name;
  bool labelled;  // start from the labelled screen, else from a blank one
  std::string bytes;
  // Rows not listed are not compared; an empty list means that only the cursor is checked.
  std::vector<std::pair<int, std::string>> rows;  // row and its text without trailing blanks
  int cursor_row;
  int cursor_col;
};

// Runs one case on its own terminal. The checks are EXPECTs, so one run reports every row that
// differs as well as the cursor, under a trace with the case's name and bytes.
void CheckScreen(const ScreenCase& c) {
  SCOPED_TRACE(std::string(c.name) + ": " + Escaped(c.bytes));
  Terminal t;
  if (c.labelled) FillLabelled(t);
  t.Put(c.bytes);
  for (const auto& [row, text] : c.rows) {
    // Compares text only. A cell that was never written and a printed space look the same here,
    // and attributes are not seen at all; ErasedCellsAreBlankAndNormal compares whole cells for
    // that.
    EXPECT_EQ(Trimmed(t.RowText(row)), text) << "row " << row;
  }
  EXPECT_EQ(t.cursorRow(), c.cursor_row);
  EXPECT_EQ(t.cursorCol(), c.cursor_col);
}

// Labelled rows show where each line went. For IL with the cursor on row 5 of the editor's region,
// label 4 turns up at index 5, label 20 at index 21, label 21 is pushed out, and labels 22 and 23
// below the region do not move.
TEST(TerminalTest, EditorControlStrings) {
  // The wrap cases rest on a pending state. After "\e[1;80HA" the cursor still reads column 79,
  // and only a further character moves on: B lands at row 1, column 0 and leaves the cursor at
  // column 1. A backspace in between cancels the wait, so B goes to column 78 and the row ends in
  // "BA". In the insert mode case ABCDEF fills columns 74 to 79, and a Z inserted at 74 pushes the
  // F out.
  const ScreenCase kCases[] = {
      {"ED 2 erases all, cursor stays", true, "\e[5;10H\e[2J", {{0, ""}, {4, ""}, {23, ""}}, 4, 9},
      {"ED 1 after 22;80 keeps rows 23 and 24",
       true,
       "\e[22;80f\e[1J",
       {{0, ""}, {21, ""}, {22, Label(22)}, {23, Label(23)}},
       21,
       79},
      {"ED 0 from the cursor",
       true,
       "\e[3;9H\e[0J",
       {{1, Label(1)}, {2, "r02 abcd"}, {3, ""}, {23, ""}},
       2,
       8},
      {"EL 0", true, "\e[3;9H\e[0K", {{1, Label(1)}, {2, "r02 abcd"}, {3, Label(3)}}, 2, 8},
      {"EL without parameter is EL 0", true, "\e[3;9H\e[K", {{2, "r02 abcd"}}, 2, 8},
      {"EL 1 up to the cursor, inclusive",
       true,
       "\e[3;9H\e[1K",
       {{2, Spaces(9) + "fghijklmnopqrstuvwxyz"}, {3, Label(3)}},
       2,
       8},
      {"EL 2", true, "\e[3;9H\e[2K", {{1, Label(1)}, {2, ""}, {3, Label(3)}}, 2, 8},
      {"DCH 1", true, "\e[3;5H\e[1P", {{2, "r02 bcdefghijklmnopqrstuvwxyz"}}, 2, 4},
      {"DCH 3", true, "\e[3;5H\e[3P", {{2, "r02 defghijklmnopqrstuvwxyz"}}, 2, 4},
      {"IL 1 in the region",
       true,
       kEditing + "\e[5;11H\e[1L",
       {{3, Label(3)}, {4, ""}, {5, Label(4)}, {21, Label(20)}, {22, Label(22)}, {23, Label(23)}},
       4,
       0},
      {"DL 1 in the region",
       true,
       kEditing + "\e[5;11H\e[1M",
       {{3, Label(3)}, {4, Label(5)}, {20, Label(21)}, {21, ""}, {22, Label(22)}},
       4,
       0},
      {"IL below the region does nothing",
       true,
       kEditing + "\e[23;5H\e[1L",
       {{21, Label(21)}, {22, Label(22)}, {23, Label(23)}},
       22,
       4},
      {"DL below the region does nothing",
       true,
       kEditing + "\e[24;5H\e[M",
       {{23, Label(23)}},
       23,
       4},
      {"ESC 7 and ESC 8",
       true,
       "\e[10;40H\e7\e[24;1Hxy\e8z",
       {{9, Label(9) + Spaces(9) + "z"}, {23, "xy" + Label(23).substr(2)}},
       9,
       40},
      {"NEL at row 22 scrolls only rows 1 to 22",
       true,
       kEditing + "\e[22;5H\x85",
       {{0, Label(1)}, {20, Label(21)}, {21, ""}, {22, Label(22)}, {23, Label(23)}},
       21,
       0},
      {"NEL above the bottom margin only moves",
       true,
       kEditing + "\e[21;5H\x85",
       {{0, Label(0)}, {21, Label(21)}},
       21,
       0},
      {"NEL on row 24 below the region stays there",
       true,
       kEditing + "\e[24;5H\x85",
       {{22, Label(22)}, {23, Label(23)}},
       23,
       0},
      {"LF at row 24 without region scrolls the screen",
       true,
       "\e[24;5H\n",
       {{0, Label(1)}, {22, Label(23)}, {23, ""}},
       23,
       4},
      {"RI at row 1 scrolls the region down",
       true,
       kEditing + "\e[1;5H\x8d",
       {{0, ""}, {1, Label(0)}, {21, Label(20)}, {22, Label(22)}},
       0,
       4},
      {"ESC M is RI", true, kEditing + "\eM", {{0, ""}, {1, Label(0)}, {22, Label(22)}}, 0, 0},
      {"RI below the top margin only moves", true, kEditing + "\e[3;5H\eM", {{0, Label(0)}}, 1, 4},
      {"RI at a lower top margin",
       true,
       "\e[5;10r\e[5;3H\x8d",
       {{3, Label(3)}, {4, ""}, {5, Label(4)}, {9, Label(8)}, {10, Label(10)}},
       4,
       2},
      {"RI above the region stops at row 1", true, "\e[5;10r\eM\eM", {{0, Label(0)}}, 0, 0},
      {"insert mode pushes the row right",
       true,
       "\e[4h\e[3;5HXY",
       {{2, "r02 XYabcdefghijklmnopqrstuvwxyz"}},
       2,
       6},
      {"insert mode loses the last cell",
       true,
       "\e[1;75HABCDEF\e[4h\e[1;75HZ",
       {{0, Label(0) + Spaces(44) + "ZABCDE"}},
       0,
       75},
      {"replace mode overwrites", true, "\e[3;5HXY", {{2, "r02 XYcdefghijklmnopqrstuvwxyz"}}, 2, 6},
      {"CUF and CUB",
       true,
       "\e[3;5H\e[1C\e[1C\e[1DX",
       {{2, "r02 aXcdefghijklmnopqrstuvwxyz"}},
       2,
       6},
      {"CR and BS", false, "abc\rX\bY\b\bZ", {{0, "Zbc"}}, 0, 1},
      {"auto-wrap on: the cursor waits at column 80",
       false,
       "\e[1;80HA",
       {{0, Spaces(79) + "A"}, {1, ""}},
       0,
       79},
      {"auto-wrap on: the next character wraps",
       false,
       "\e[1;80HAB",
       {{0, Spaces(79) + "A"}, {1, "B"}},
       1,
       1},
      {"auto-wrap on: wrapping at the bottom margin scrolls the region",
       true,
       "\e[1;22r\e[22;80HAB",
       {{0, Label(1)}, {20, Label(21) + Spaces(49) + "A"}, {21, "B"}, {22, Label(22)}},
       21,
       1},
      {"auto-wrap on: a movement cancels the pending wrap",
       false,
       "\e[1;80HA\bB",
       {{0, Spaces(78) + "BA"}, {1, ""}},
       0,
       79},
      {"auto-wrap off overwrites column 80",
       false,
       "\e[?7l\e[1;79HABC",
       {{0, Spaces(78) + "AC"}, {1, ""}},
       0,
       79},
      {"auto-wrap switched off while pending",
       false,
       "\e[1;80HA\e[?7lB",
       {{0, Spaces(79) + "B"}, {1, ""}},
       0,
       79},
      {"DECALN", false, "\e[5;5H\e#8", {{0, Repeat("E", 80)}, {23, Repeat("E", 80)}}, 0, 0},
      {"RIS clears", true, "\e[5;5H\e[4h\ec", {{0, ""}, {23, ""}}, 0, 0},
  };
  for (const ScreenCase& c : kCases) CheckScreen(c);
}

// Vertical moves depend on where they start relative to the region. With "\e[5;10r", moving up
// from inside or below stops at the top margin (index 4), but from above it goes on to row 0;
// moving down from below the region runs to row 23. In origin mode positions count from the top
// margin, so "\e[2;3H" gives row 4 + 1 = 5, column 2.
TEST(TerminalTest, CursorMovement) {
  const ScreenCase kCases[] = {
      {"CUP defaults", false, "\e[5;5H\e[H", {}, 0, 0},
      {"CUP column only", false, "\e[5;5H\e[;7H", {}, 0, 6},
      {"CUP row only", false, "\e[5H", {}, 4, 0},
      {"CUP zero is one", false, "\e[0;0H", {}, 0, 0},
      {"CUP clamps", false, "\e[99;99H", {}, 23, 79},
      {"HVP", false, "\e[22;80f", {}, 21, 79},
      {"CUU stops at the top margin", false, "\e[5;10r\e[7;3H\e[9A", {}, 4, 2},
      {"CUU above the region stops at row 1", false, "\e[5;10r\e[3;3H\e[9A", {}, 0, 2},
      {"CUU below the region stops at the top margin", false, "\e[5;10r\e[20;3H\e[99A", {}, 4, 2},
      {"CUD stops at the bottom margin", false, "\e[5;10r\e[7;3H\e[9B", {}, 9, 2},
      {"CUD below the region stops at row 24", false, "\e[5;10r\e[12;3H\e[99B", {}, 23, 2},
      {"CUF stops at column 80", false, "\e[99C", {}, 0, 79},
      {"CUF default and zero are one", false, "\e[C\e[0C", {}, 0, 2},
      {"CUB stops at column 1", false, "\e[5;5H\e[99D", {}, 4, 0},
      {"DECSTBM homes", false, "\e[10;10H\e[5;10r", {}, 0, 0},
      {"DECSTBM in origin mode homes to the region", false, "\e[?6h\e[5;10r", {}, 4, 0},
      {"origin mode homes to the top margin", false, "\e[5;10r\e[?6h", {}, 4, 0},
      {"origin mode positions inside the region", false, "\e[5;10r\e[?6h\e[2;3H", {}, 5, 2},
      {"origin mode clamps to the bottom margin", false, "\e[5;10r\e[?6h\e[20;3H", {}, 9, 2},
      {"origin mode off homes to row 1", false, "\e[5;10r\e[?6h\e[?6l", {}, 0, 0},
      {"HT to the next stop", false, "\tX", {{0, Spaces(8) + "X"}}, 0, 9},
      {"HT from a stop", false, "\e[1;9H\t", {}, 0, 16},
      {"HT without further stops goes to column 80", false, "\e[1;75H\t", {}, 0, 79},
      {"TBC 3 clears all stops", false, "\e[3g\t", {}, 0, 79},
      {"TBC clears the stop at the cursor", false, "\e[1;9H\e[g\e[1;1H\t", {}, 0, 16},
      {"HTS sets a stop", false, "\e[1;5H\eH\e[1;1H\t", {}, 0, 4},
      {"8-bit HTS sets a stop", false, "\e[1;4H\x88\e[1;1H\t", {}, 0, 3},
      {"BS stops at column 1", false, "\b\b", {}, 0, 0},
      {"ESC 8 without ESC 7 homes", false, "\e[5;5H\e8", {}, 0, 0},
  };
  for (const ScreenCase& c : kCases) CheckScreen(c);
}

// Damaged, unknown and hostile input does nothing worse than being ignored.
TEST(TerminalTest, MalformedInput) {
  // Some literals are split because a hex escape swallows every hex digit after it: "\x18"
  // followed by C in one literal would be read as a single larger number. The case with a NUL
  // needs the s suffix, or its string would end at the NUL. A control inside a sequence acts at
  // once and the sequence goes on: in "ab\e[\r5C" the CR returns to column 0, then 5C moves to
  // column 5.
  const ScreenCase kCases[] = {
      {"CAN aborts a sequence",
       false,
       "\e[5\x18"
       "C",
       {{0, "C"}},
       0,
       1},
      {"SUB aborts a sequence",
       false,
       "\e[5\x1a"
       "C",
       {{0, "C"}},
       0,
       1},
      {"a C0 control inside CSI is executed", false, "ab\e[\r5C", {{0, "ab"}}, 0, 5},
      {"a C0 control inside ESC is executed", false, "\e[3;3H\e7\e[1;1Hab\e\r8", {{0, "ab"}}, 2, 2},
      {"ESC restarts a sequence", false, "\e[5\e[2Cx", {{0, "  x"}}, 0, 3},
      {"8-bit CSI",
       false,
       "\x9b"
       "5C",
       {},
       0,
       5},
      {"a C1 control aborts a sequence",
       false,
       "\e[5\x90"
       "C",
       {{0, "C"}},
       0,
       1},
      {"huge counts are clamped", false, "\e[99999999999999999999C", {}, 0, 79},
      {"huge positions are clamped",
       false,
       "\e[99999999999999999999;99999999999999999999H",
       {},
       23,
       79},
      {"many parameters", false, "\e[" + Repeat(";", 100) + "5H", {}, 0, 0},
      {"reports and unknown finals",
       false,
       "\e[5n\e[6n\e[c\e[0c\e[>c\e[5y\e[1;2s",
       {{0, ""}},
       0,
       0},
      {"colon parameters are ignored", false, "\e[1:2Hx", {{0, "x"}}, 0, 1},
      {"a misplaced marker voids the sequence", false, "\e[5?5Hx", {{0, "x"}}, 0, 1},
      {"CSI with an intermediate is ignored", false, "\e[!p\e[2 qx", {{0, "x"}}, 0, 1},
      {"other markers are ignored", false, "\e[>5Cx", {{0, "x"}}, 0, 1},
      {"unknown escapes are ignored", false, "\eZ\eN\eO\e#9\e(9\e)%x\e=\e>q", {{0, "q"}}, 0, 1},
      {"NUL, DEL, XON and XOFF are ignored",
       false,
       "a\0b\x7f"
       "c\x11\x13"
       "d"s,
       {{0, "abcd"}},
       0,
       4},
      {"unused C1 controls are ignored",
       false,
       "a\x80\x8e\x90\x9c\x9f"
       "b",
       {{0, "ab"}},
       0,
       2},
  };
  for (const ScreenCase& c : kCases) CheckScreen(c);
}

// The terminal must report the rendition and also store it in the cells it prints, so an x is
// added to every case and both are compared.
TEST(TerminalTest, RenditionsGiveAttributeBytes) {
  struct Case {
    std::string bytes;
    std::uint8_t attr;
  };
  // Renditions add up until they are switched off one by one or reset. An empty parameter counts
  // as 0, so "\e[7;m" sets reverse and then resets it to normal. Colours change nothing. In the
  // case with twenty 1s the 7 is the 21st parameter and is dropped, which leaves bold.
  const Case kCases[] = {
      {"", kAttrNormal},
      {"\e[7m", kAttrReverse},
      {"\e[1m", kAttrBold},
      {"\e[1;4m", kAttrEmphasis},
      {"\e[1m\e[4m", kAttrEmphasis},
      {"\e[4m", 0x06},
      {"\e[5m", 0x0A},
      {"\e[1;4;5;7m", 0x01},
      {"\e[1;4;5;7m\e[24;25;27m", kAttrBold},
      {"\e[1;7m\e[22m", kAttrReverse},
      {"\e[7m\e[m", kAttrNormal},
      {"\e[7m\e[0m", kAttrNormal},
      {"\e[7;m", kAttrNormal},
      {"\e[7m\e[31;44m", kAttrReverse},
      {"\e[" + Repeat("1;", 20) + "7m", kAttrBold},  // past 16 parameters: dropped
      {"\e[7m\e7\e[m\e8", kAttrReverse},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Escaped(c.bytes));
    Terminal t;
    t.Put(c.bytes + "x");
    EXPECT_EQ(t.rendition(), c.attr);
    // The parentheses around the cell are needed: the macro would otherwise take the comma inside
    // the braces as the start of another argument.
    EXPECT_EQ(t.At(0, 0), (Cell{'x', c.attr}));
  }
}

TEST(TerminalTest, ErasedCellsAreBlankAndNormal) {
  Terminal t;
  // Trace: abc ends at column 3, the step back puts d over c, and the cursor is at column 3 again.
  // EL 1 includes the cursor's cell, so columns 0 to 3 are erased. Reverse is still on, yet the
  // cells must come out normal.
  t.Put("\e[7mabc\e[1Dd\e[1K");
  for (int col = 0; col < 4; ++col) EXPECT_EQ(t.At(0, col), Cell{}) << col;
  // Setting the region homes the cursor, so it has to be sent back to row 22 before the two NELs
  // scroll. They take xyz from index 21 to 19, still reversed, and bring in two blank rows.
  t.Put("\e[22;1Hxyz\e[1;22r\e[22;1H\x85\x85");  // rows scrolled in
  EXPECT_EQ(t.At(19, 0), (Cell{'x', kAttrReverse}));
  EXPECT_EQ(t.At(21, 0), Cell{});
  EXPECT_EQ(t.At(20, 2), Cell{});
}

TEST(TerminalTest, Glyphs) {
  struct Case {
    std::string bytes;
    std::vector<std::uint8_t> glyphs;  // row 0 from column 0
    // Whether the special graphics set is still the active one after the bytes, which tells a set
    // that was restored from one that was only used.
    bool special_after;
  };
  // In the special set, bytes from 0x5F to 0x7E become the glyph codes 0x00 to 0x1F: q is 0x71,
  // and 0x71 - 0x5F = 0x12. Bytes below that range, such as the space and A, print as themselves,
  // as do bytes from 0xA0 up.
  const Case kCases[] = {
      {"\e(0a\e(B", {0x02}, false},
      {"\e(0`\e(B", {0x01}, false},
      {"\e(0e\e(B", {0x06}, false},
      {"\e(0c\e(B", {0x04}, false},
      {"x\e(0a\e(By", {'x', 0x02, 'y'}, false},
      {"\e(0 _q~A", {0x20, 0x00, 0x12, 0x1F, 'A'}, true},
      {"\e(0\e(Aq", {'q'}, false},             // UK is ASCII here
      {"\e)0\x0eq\x0fq", {0x12, 'q'}, false},  // G1 through SO, back with SI
      {"\e)0\x0e", {}, true},
      {"\e(0\x0eq", {'q'}, false},                  // G1 still ASCII
      {"\e(0\e7\e(B\e8q", {0x12}, true},            // ESC 7 keeps the sets
      {"\e)0\x0e\e7\x0f\e8q", {0x12}, true},        // and the shift
      {"\xe9\xa3\xff", {0xE9, 0xA3, 0xFF}, false},  // extended characters as themselves
      {"\e(0\xe9", {0xE9}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Escaped(c.bytes));
    Terminal t;
    t.Put(c.bytes);
    for (std::size_t col = 0; col < c.glyphs.size(); ++col) {
      EXPECT_EQ(t.At(0, static_cast<int>(col)).glyph, c.glyphs[col]) << "column " << col;
    }
    // The cell after the last expected glyph must be untouched, so a control string that printed
    // something extra fails here. For a case without glyphs this is column 0.
    EXPECT_EQ(t.At(0, static_cast<int>(c.glyphs.size())).glyph, 0);
    EXPECT_EQ(t.specialGraphics(), c.special_after);
  }
}

// A glyph code printed directly takes the cell the next printed byte would:
// insert mode pushes the row, the cursor moves on, and in the last column
// with wrap off the cell is written again; with wrap on the pending wrap
// takes it to the next row first.
TEST(TerminalTest, PrintedGlyphCodesActAsPrintedBytes) {
  Terminal t;
  // Leaves the cursor on b at column 1 with insert mode and reverse on. The glyph then takes
  // column 1, b and c move to 2 and 3, and the cursor goes to 2.
  t.Put("\e[?7labc\e[1;2H\e[4h\e[7m");
  t.PrintGlyph(0x81);
  EXPECT_EQ(t.At(0, 1), (Cell{0x81, kAttrReverse}));
  EXPECT_EQ(t.At(0, 2).glyph, 'b');
  EXPECT_EQ(t.At(0, 3).glyph, 'c');
  EXPECT_EQ(t.cursorCol(), 2);
  // Wrap is still off from the first string, so both glyphs go to column 79 and the second
  // replaces the first; row 2 stays empty.
  t.Put("\e[4l\e[m\e[2;80H");
  t.PrintGlyph(0x82);
  t.PrintGlyph(0x83);
  EXPECT_EQ(t.At(1, 79).glyph, 0x83);
  EXPECT_EQ(t.cursorRow(), 1);
  EXPECT_EQ(t.cursorCol(), 79);
  EXPECT_EQ(t.At(2, 0).glyph, 0);
  // With wrap on, the first glyph stays at column 79 of row 2 and leaves a wrap pending, which
  // carries the second to row 3, column 0.
  t.Put("\e[?7h\e[3;80H");
  t.PrintGlyph(0x84);
  t.PrintGlyph(0x86);
  EXPECT_EQ(t.At(2, 79).glyph, 0x84);
  EXPECT_EQ(t.At(3, 0).glyph, 0x86);
  EXPECT_EQ(t.cursorCol(), 1);
}

TEST(TerminalTest, RowTextShowsGlyphsAsUtf8) {
  Terminal t;
  t.Put("a\e(0a\e(B\xe9");
  // Three cells and 77 blanks make the 80 columns. Characters outside ASCII take several bytes in
  // UTF-8, so a position in this string is not a column.
  EXPECT_EQ(t.RowText(0), "a" + GlyphUtf8(0x02) + GlyphUtf8(0xE9) + Spaces(77));
  // Codes of no character as stand-ins.
  t.Put("\e[2;1H");
  // These codes have to go through PrintGlyph: as bytes given to Put, 0x80 and 0x9F are control
  // characters and would leave no cell behind.
  t.PrintGlyph(0x80);
  t.PrintGlyph(0x9F);
  t.PrintGlyph(0xA4);
  EXPECT_EQ(t.RowText(1), "\ufffd\ufffd\ufffd" + Spaces(77));
}

// The opening screen: rule on row 23, the double-height banner, then the
// text area cleared as the editor starts.
TEST(TerminalTest, StartUpScreen) {
  const std::string rule = "\e(0" + Repeat("q", 80) + "\e(B";
  const std::string welcome = Spaces(13) + "Welcome to ZEK";
  // The NELs place the lines. Six from home lead to row 6 for the upper half, one more to row 7
  // for the lower half, three to row 10 for the version and two to row 12 for the last line.
  const std::string banner = Repeat("\x85", 6) + "\e#3" + welcome + "\x85" + "\e#4" + welcome +
                             Repeat("\x85", 3) + Spaces(33) + "Version 2.00" + "\x85\x85" +
                             Spaces(20) + "Free to copy.";
  Terminal t;
  // Wrap goes off before the rule is drawn, so its 80th cell leaves no wrap pending. The region
  // comes last, because setting it homes the cursor, which the checks below expect at 0, 0.
  t.Put("\e[f\e[?7l\e[2J\e[23;01f\e[m" + rule + "\e[f" + banner + "\e[f\x11\e[1;22r");

  for (int col = 0; col < kCols; ++col) ASSERT_EQ(t.At(22, col).glyph, 0x12) << col;
  EXPECT_EQ(Trimmed(t.RowText(23)), "");
  EXPECT_EQ(Trimmed(t.RowText(6)), welcome);
  EXPECT_EQ(Trimmed(t.RowText(7)), welcome);
  EXPECT_EQ(t.lineSize(6), LineSize::kDoubleTop);
  EXPECT_EQ(t.lineSize(7), LineSize::kDoubleBottom);
  EXPECT_EQ(t.lineSize(8), LineSize::kSingle);
  EXPECT_EQ(Trimmed(t.RowText(10)), Spaces(33) + "Version 2.00");
  EXPECT_EQ(Trimmed(t.RowText(12)), Spaces(20) + "Free to copy.");
  EXPECT_EQ(t.cursorRow(), 0);
  EXPECT_EQ(t.cursorCol(), 0);
  EXPECT_EQ(t.scrollTop(), 0);
  EXPECT_EQ(t.scrollBottom(), 21);
  EXPECT_FALSE(t.autoWrap());
  EXPECT_FALSE(t.specialGraphics());

  // Erasing from the start up to row 22, column 80 clears the whole text area and stops just short
  // of the rule. Since rows 6 and 7 are erased entirely, they also return to single size.
  t.Put("\e[4h\e[22;80f\e[1J\e[f");
  for (int row = 0; row < 22; ++row) {
    EXPECT_EQ(Trimmed(t.RowText(row)), "") << row;
    EXPECT_EQ(t.lineSize(row), LineSize::kSingle) << row;
  }
  EXPECT_EQ(t.At(22, 79).glyph, 0x12);
}

TEST(TerminalTest, RuleWithAutoWrapOnWaitsAtColumn80) {
  Terminal t;
  // The 80th q fills the last column and the wrap stays pending, because "\e(B" prints nothing. If
  // the terminal wrapped at once, the bottom row would scroll and the rule would end up one row
  // higher.
  t.Put("\e[24;1H\e(0" + Repeat("q", 80) + "\e(B");
  for (int col = 0; col < kCols; ++col) ASSERT_EQ(t.At(23, col).glyph, 0x12) << col;
  EXPECT_EQ(Trimmed(t.RowText(22)), "");  // no scroll yet
  EXPECT_EQ(t.cursorRow(), 23);
  EXPECT_EQ(t.cursorCol(), 79);
}

// A size belongs to its line: it moves with scrolls, IL and DL, and is lost when a display erase
// covers the whole line or the line leaves the region. Erasing a part of it keeps the size.
TEST(TerminalTest, LineSizes) {
  struct Case {
    std::string bytes;
    int row;
    LineSize size;
  };
  // For a double-size line, whole means its 40 columns, so "\e[1;40H\e[1J" is enough to make it
  // single again. In the pair of cases from row 3, one NEL at the bottom margin takes the size
  // from index 2 to index 1, and index 2 gets the single size of the line below.
  const Case kCases[] = {
      {"\e#3", 0, LineSize::kDoubleTop},
      {"\e[5;1H\e#4", 4, LineSize::kDoubleBottom},
      {"\e#6", 0, LineSize::kDoubleWidth},
      {"\e#6\e#5", 0, LineSize::kSingle},
      {"\e#3\e[2J", 0, LineSize::kSingle},
      {"\e#3\e[1;5H\e[J", 0, LineSize::kDoubleTop},  // part of the row erased
      {"\e#3\e[J", 0, LineSize::kSingle},
      {"\e#3\e[2;1H\e[J", 0, LineSize::kDoubleTop},
      {"\e#3\e[2;1H\e[1J", 0, LineSize::kSingle},
      {"\e[3;1H\e#3\e[1;1H\e[J", 2, LineSize::kSingle},
      {"\e#6\e[1;40H\e[1J", 0, LineSize::kSingle},  // up to its right margin: whole
      {"\e#3\e[2K", 0, LineSize::kDoubleTop},       // EL keeps the size
      {"\e#3\ec", 0, LineSize::kSingle},
      {"\e#3\e#8", 0, LineSize::kSingle},
      {"\e#6\e[L", 1, LineSize::kDoubleWidth},  // sizes move with their lines
      {"\e#6\e[L", 0, LineSize::kSingle},
      {"\e[2;1H\e#6\e[1;1H\e[M", 0, LineSize::kDoubleWidth},
      {"\e[3;1H\e#3\e[1;22r\e[22;1H\x85", 1, LineSize::kDoubleTop},
      {"\e[3;1H\e#3\e[1;22r\e[22;1H\x85", 2, LineSize::kSingle},
      {"\e[22;1H\e#3\e[1;22r\e[22;1H\x85", 21, LineSize::kSingle},
      {"\e[22;1H\e#3\e[1;22r\eM", 21, LineSize::kSingle},  // pushed out of the region
      {"\e[23;1H\e#3\e[1;22r\eM", 22, LineSize::kDoubleTop},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Escaped(c.bytes));
    Terminal t;
    t.Put(c.bytes);
    EXPECT_EQ(t.lineSize(c.row), c.size);
  }
}

TEST(TerminalTest, DoubleSizeLineEndsAtColumn40) {
  // Of 45 printed x, 40 fill the double-size row and 5 go to the next. The labels are 30 cells
  // long and so survive the cut to 40 columns, while XYZ from column 41 on does not.
  const ScreenCase kCases[] = {
      {"CUP stops at 40", false, "\e#6\e[1;70H", {}, 0, 39},
      {"the cursor moves in from beyond 40", false, "\e[1;60H\e#6", {}, 0, 39},
      {"CUF stops at 40", false, "\e#3\e[99C", {}, 0, 39},
      {"HT stops at 40", false, "\e#4\e[1;38H\t", {}, 0, 39},
      {"the right half is lost", true, "\e[1;41HXYZ\e[1;1H\e#6", {{0, Label(0)}}, 0, 0},
      {"text wraps at 40",
       false,
       "\e#6" + Repeat("x", 45),
       {{0, Repeat("x", 40)}, {1, Repeat("x", 5)}},
       1,
       5},
      {"without wrap the 40th column is overwritten",
       false,
       "\e[?7l\e#6" + Repeat("x", 39) + "yz",
       {{0, Repeat("x", 39) + "z"}},
       0,
       39},
      {"moving onto a double line", false, "\e[2;1H\e#6\e[1;70H\e[B", {}, 1, 39},
  };
  for (const ScreenCase& c : kCases) CheckScreen(c);
}

TEST(TerminalTest, Modes) {
  struct Case {
    std::string bytes;
    bool insert;
    bool wrap;
    bool origin;
    bool visible;
    int top;
    int bottom;
  };
  // A region needs its top above its bottom, so "\e[5;5r" and "\e[10;5r" leave the full 0 to 23. A
  // bottom past the screen is cut to row 24, and a missing one means the last row, so "\e[3r"
  // gives 2 to 23.
  const Case kCases[] = {
      {"", false, true, false, true, 0, 23},
      {"\e[4h", true, true, false, true, 0, 23},
      {"\e[4h\e[4l", false, true, false, true, 0, 23},
      {"\e[?4h", false, true, false, true, 0, 23},  // smooth scroll, not insert
      {"\e[7l", false, true, false, true, 0, 23},   // not auto-wrap without "?"
      {"\e[?7l", false, false, false, true, 0, 23},
      {"\e[?7l\e[?7h", false, true, false, true, 0, 23},
      {"\e[?6h", false, true, true, true, 0, 23},
      {"\e[?25l", false, true, false, false, 0, 23},
      {"\e[?7;25l", false, false, false, false, 0, 23},
      {"\e[?1h\e[?3h\e[?5h\e[20h\e=\e>", false, true, false, true, 0, 23},
      {"\e[1;22r", false, true, false, true, 0, 21},
      {"\e[5;5r", false, true, false, true, 0, 23},
      {"\e[10;5r", false, true, false, true, 0, 23},
      {"\e[1;99r", false, true, false, true, 0, 23},
      {"\e[3r", false, true, false, true, 2, 23},
      {"\e[1;22r\e[r", false, true, false, true, 0, 23},
      {"\e[4h\e[?7l\e[?6h\e[?25l\e[1;22r\ec", false, true, false, true, 0, 23},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Escaped(c.bytes));
    Terminal t;
    t.Put(c.bytes);
    EXPECT_EQ(t.insertMode(), c.insert);
    EXPECT_EQ(t.autoWrap(), c.wrap);
    EXPECT_EQ(t.originMode(), c.origin);
    EXPECT_EQ(t.cursorVisible(), c.visible);
    EXPECT_EQ(t.scrollTop(), c.top);
    EXPECT_EQ(t.scrollBottom(), c.bottom);
  }
}

// Neighbouring operations of the same kind at the same place merge by adding their counts, and a
// count is never more than what can move. IL on index 4 of a region ending at 21 is cut to 18
// rows, and DCH at column 4 to 80 - 4 = 76 cells.
TEST(TerminalTest, RecordsLineOps) {
  struct Case {
    const char* name;
    std::string setup;  // its changes are taken before `bytes`
    std::string bytes;
    std::vector<LineOp> ops;
  };
  const std::string at_bottom = "\e[1;22r\e[22;1H";
  // The second case scrolls by six different controls (NEL, LF, IND in both its forms, VT and FF),
  // which gives one entry of 6. Typing ab in insert mode gives two entries instead, since the
  // second shift starts a column further on.
  const Case kCases[] = {
      {"NEL at the bottom margin", at_bottom, "\x85", {{Kind::kScrollUp, 0, 21, 0, 1}}},
      {"scrolls in a row merge",
       at_bottom,
       "\x85\n\eD\x84\x0b\x0c",
       {{Kind::kScrollUp, 0, 21, 0, 6}}},
      {"a merged scroll is at most the region",
       at_bottom,
       Repeat("\x85", 30),
       {{Kind::kScrollUp, 0, 21, 0, 22}}},
      {"RI at the top margin", "\e[1;22r", "\x8d\eM", {{Kind::kScrollDown, 0, 21, 0, 2}}},
      {"different scrolls stay apart",
       at_bottom,
       "\x85\e[1;1H\x8d",
       {{Kind::kScrollUp, 0, 21, 0, 1}, {Kind::kScrollDown, 0, 21, 0, 1}}},
      {"no scroll inside the region", "\e[1;22r\e[5;1H", "\x85\x8d\n", {}},
      {"no scroll below the region", "\e[1;22r\e[24;1H", "\x85\n", {}},
      {"whole screen", "\e[24;1H", "\n", {{Kind::kScrollUp, 0, 23, 0, 1}}},
      {"a region inside the screen",
       "\e[5;10r\e[10;1H",
       "\n\e[5;1H\x8d",
       {{Kind::kScrollUp, 4, 9, 0, 1}, {Kind::kScrollDown, 4, 9, 0, 1}}},
      {"wrapping at the bottom margin",
       at_bottom + "\e[22;80Hx",
       "y",
       {{Kind::kScrollUp, 0, 21, 0, 1}}},
      {"IL", "\e[1;22r\e[5;1H", "\e[1L", {{Kind::kScrollDown, 4, 21, 0, 1}}},
      {"IL capped to the rows it moves",
       "\e[1;22r\e[5;1H",
       "\e[99L",
       {{Kind::kScrollDown, 4, 21, 0, 18}}},
      {"DL", "\e[1;22r\e[5;1H", "\e[3M", {{Kind::kScrollUp, 4, 21, 0, 3}}},
      {"IL and DL outside the region", "\e[1;22r\e[23;1H", "\e[L\e[M", {}},
      {"ICH", "\e[3;5H", "\e[2@", {{Kind::kInsertChars, 2, 2, 4, 2}}},
      {"DCH", "\e[3;5H", "\e[P", {{Kind::kDeleteChars, 2, 2, 4, 1}}},
      {"DCH merge", "\e[3;5H", "\e[P\e[2P", {{Kind::kDeleteChars, 2, 2, 4, 3}}},
      {"DCH capped to the row", "\e[3;5H", "\e[99P", {{Kind::kDeleteChars, 2, 2, 4, 76}}},
      {"typing in insert mode",
       "\e[4h\e[3;5H",
       "ab",
       {{Kind::kInsertChars, 2, 2, 4, 1}, {Kind::kInsertChars, 2, 2, 5, 1}}},
      {"typing in replace mode", "\e[3;5H", "ab", {}},
      {"erasing moves nothing", "\e[3;5H", "\e[J\e[1J\e[2J\e[K\e[1K\e[2K\e#8", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Terminal t;
    t.Put(c.setup);
    // Empties the log, so that the operations compared below come from the case's bytes alone and
    // cannot have merged with one from the setup.
    t.TakeChanges();
    t.Put(c.bytes);
    const Terminal::Changes changes = t.TakeChanges();
    EXPECT_EQ(changes.ops, c.ops);
    EXPECT_FALSE(changes.overflowed);
  }
}

TEST(TerminalTest, ChangesOverflowAndAreTakenOnce) {
  Terminal t;
  // IL and DL alternate, so nothing merges and the 80 operations exceed kMaxOps. The list stops at
  // that size and the flag is set, but bells are counted apart: the one after the overflow still
  // makes two.
  t.Put("\a\e[5;1H" + Repeat("\e[L\e[M", 40) + "\a");
  Terminal::Changes changes = t.TakeChanges();
  EXPECT_TRUE(changes.overflowed);
  EXPECT_EQ(changes.ops.size(), Terminal::kMaxOps);
  EXPECT_EQ(changes.bells, 2);

  // A second take with nothing sent in between must find everything reset, the overflow flag
  // included.
  changes = t.TakeChanges();
  EXPECT_FALSE(changes.overflowed);
  EXPECT_TRUE(changes.ops.empty());
  EXPECT_EQ(changes.bells, 0);
}

// --- Property test: random streams against the invariants. ---

struct Screen {
  // Holds cells with their attributes and line sizes, but no cursor or modes, since the logged
  // operations describe only how content moves. The arrays have the default size, so this fits no
  // other geometry.
  std::array<std::array<Cell, kCols>, kRows> cells;
  std::array<LineSize, kRows> sizes;
  friend bool operator==(const Screen&, const Screen&) = default;
};

Screen Capture(const Terminal& t) {
  Screen s;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) s.cells[row][col] = t.At(row, col);
    s.sizes[row] = t.lineSize(row);
  }
  return s;
}

// What the host renderer does with an operation, written out plainly.
void Apply(Screen& s, const LineOp& op) {
  // The copy is changed in place, so each loop must run in the direction in which a cell is read
  // before it is overwritten. Reversed, the first line or cell would be copied over and over.
  switch (op.kind) {
    case Kind::kScrollUp:
      // Top to bottom, because the source lies below. For rows 4 to 9 and a count of 1, row 4
      // takes row 5 and so on, and row 9 finds its source past the bottom and becomes blank and
      // single-size.
      for (int row = op.top; row <= op.bottom; ++row) {
        const int from = row + op.count;
        s.cells[row] = from <= op.bottom ? s.cells[from] : std::array<Cell, kCols>{};
        s.sizes[row] = from <= op.bottom ? s.sizes[from] : LineSize::kSingle;
      }
      break;
    case Kind::kScrollDown:
      // Bottom to top, because here the source lies above. Rows whose source would be above the
      // region's top are the new ones and become blank.
      for (int row = op.bottom; row >= op.top; --row) {
        const int from = row - op.count;
        s.cells[row] = from >= op.top ? s.cells[from] : std::array<Cell, kCols>{};
        s.sizes[row] = from >= op.top ? s.sizes[from] : LineSize::kSingle;
      }
      break;
    case Kind::kInsertChars:
      // Right to left. At column 4 with a count of 2, column 6 takes the old column 4, columns 4
      // and 5 become blank, and what stood in 78 and 79 is gone.
      for (int col = kCols - 1; col >= op.col; --col) {
        const int from = col - op.count;
        s.cells[op.top][col] = from >= op.col ? s.cells[op.top][from] : Cell{};
      }
      break;
    case Kind::kDeleteChars:
      // Left to right. At column 4 with a count of 1, column 4 takes column 5 and so on, and
      // column 79 becomes blank.
      for (int col = op.col; col < kCols; ++col) {
        const int from = col + op.count;
        s.cells[op.top][col] = from < kCols ? s.cells[op.top][from] : Cell{};
      }
      break;
  }
}

// The limits that an operation from the log must respect. Apply uses the rows and columns as array
// indexes without checking them, so this has to hold before an operation is replayed.
bool WellFormed(const LineOp& op) {
  if (op.top < 0 || op.bottom >= kRows || op.top > op.bottom || op.count < 1) return false;
  if (op.kind == Kind::kScrollUp || op.kind == Kind::kScrollDown) {
    // A scroll covers full rows, hence column 0, and moves at most the height of its region: 22
    // for rows 0 to 21.
    return op.col == 0 && op.count <= op.bottom - op.top + 1;
  }
  // A character shift stays within one row and may not reach past its end: at column 75 the count
  // is at most 5.
  return op.top == op.bottom && op.col >= 0 && op.col + op.count <= kCols;
}

class StreamMaker {
 public:
  // A seed repeats its stream within one build. The standard leaves open how the distribution
  // draws its numbers and in which order function arguments are evaluated, so another compiler or
  // library may give a different stream for the same seed.
  explicit StreamMaker(unsigned seed) : random_(seed) {}

  // From 0 to n - 1, both included. It needs n of at least 1, since the distribution has no
  // meaning for an empty range.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string Number() {
    // Three draws in six take the default, a number from 0 to 29, which can pass the last row. The
    // others are a missing parameter, a zero, and a number too large for 32 bits.
    switch (Below(6)) {
      case 0: return "";
      case 1: return "0";
      case 2: return "99999999999";
      default: return std::to_string(Below(30));
    }
  }

  // Up to three parameters, in one case of four after the 8-bit introducer and in one of five with
  // the "?" marker. The finals must not be empty, as one of them is drawn.
  std::string Csi(const std::string& finals) {
    std::string s = Below(4) == 0 ? "\x9b" : "\e[";
    if (Below(5) == 0) s += "?";
    const int params = Below(4);
    for (int i = 0; i < params; ++i) s += (i > 0 ? ";" : "") + Number();
    return s + finals[Below(static_cast<int>(finals.size()))];
  }

  // Only what moves cells or the cursor: no printing, erasing, line sizes.
  std::string MovingItem() {
    static const char* const kSingles[] = {"\n",  "\x0b", "\x0c",   "\r",    "\b",   "\t",
                                           "\eD", "\eE",  "\eM",    "\x84",  "\x85", "\x8d",
                                           "\e7", "\e8",  "\e[?6h", "\e[?6l"};
    if (Below(2) == 0) return kSingles[Below(static_cast<int>(std::size(kSingles)))];
    const std::string csi = Csi("@ABCDHfLMPr");
    // A sequence that drew the "?" marker is replaced by an empty item, so about one in five of
    // these adds nothing to the stream.
    return csi.find('?') == std::string::npos ? csi : "";
  }

  std::string AnyItem() {
    static const char* const kEscapes[] = {
        "\e7",  "\e8",  "\eD",  "\eE",  "\eM", "\eH", "\ec", "\e(0", "\e(B", "\e)0", "\e)A", "\e#3",
        "\e#4", "\e#5", "\e#6", "\e#8", "\e=", "\e>", "\e",  "\e#",  "\e(",  "\e[",  "\x9b"};
    switch (Below(8)) {
      // One printable character from 0x20 to 0x7E, repeated one to eight times.
      case 0: return std::string(1 + Below(8), static_cast<char>(0x20 + Below(0x5F)));
      case 1: return std::string(1, static_cast<char>(Below(0x20)));
      case 2: return std::string(1, static_cast<char>(0x80 + Below(0x80)));
      case 3: return kEscapes[Below(static_cast<int>(std::size(kEscapes)))];
      case 4: return Csi("@ABCDHfJKLMPghlmrcnsq");
      case 5: {
        const std::string whole = Csi("HJKLMPm");
        // Always shorter than the whole, so at least the final byte is missing. Unless the cut
        // leaves nothing, the sequence stays open and the next item runs into it.
        return whole.substr(0, Below(static_cast<int>(whole.size())));
      }
      case 6: return std::string(1, static_cast<char>(Below(256)));
      default: return MovingItem();
    }
  }

 private:
  std::mt19937 random_;
};

// The ASSERTs end only this function, not the test, so callers wrap it in ASSERT_NO_FATAL_FAILURE
// to stop as well.
void CheckInvariants(const Terminal& t, const Terminal::Changes& changes) {
  ASSERT_GE(t.cursorRow(), 0);
  ASSERT_LT(t.cursorRow(), kRows);
  ASSERT_GE(t.cursorCol(), 0);
  // On a double-size line the cursor may go no further than column 39, so the limit depends on the
  // row it stands on.
  ASSERT_LT(t.cursorCol(), t.lineSize(t.cursorRow()) == LineSize::kSingle ? kCols : kCols / 2);
  ASSERT_LE(t.scrollTop(), t.scrollBottom());
  ASSERT_LE(changes.ops.size(), Terminal::kMaxOps);
  for (const LineOp& op : changes.ops) ASSERT_TRUE(WellFormed(op)) << ::testing::PrintToString(op);
}

TEST(TerminalTest, RandomStreamsKeepTheOpsContract) {
  for (unsigned seed : {1u, 2u, 3u, 1984u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    StreamMaker maker(seed);
    // One terminal serves all 300 rounds of a seed, so modes, margins, tab stops and line sizes
    // left by one round are the starting state of the next.
    Terminal t;
    for (int round = 0; round < 300; ++round) {
      std::string mixed;
      // The count is drawn once, when the loop starts, and gives 0 to 39 items.
      for (int i = maker.Below(40); i > 0; --i) mixed += maker.AnyItem();
      t.Put(mixed);
      // Besides giving the operations to check, this empties the log, so that the second half of
      // the round starts from none.
      const Terminal::Changes mixed_changes = t.TakeChanges();
      ASSERT_NO_FATAL_FAILURE(CheckInvariants(t, mixed_changes)) << Escaped(mixed);
      for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
          const std::uint8_t glyph = t.At(row, col).glyph;
          // Bytes 0x7F to 0x9F are DEL and control characters, which Put must not store. Codes
          // below 0x20 are allowed, because the special graphics set gives them.
          ASSERT_FALSE(glyph >= 0x7F && glyph < 0xA0) << "no such glyph: " << Escaped(mixed);
        }
      }

      // Fewer items than kMaxOps: each makes at most one operation.
      std::string moving;
      for (int i = maker.Below(40); i > 0; --i) moving += maker.MovingItem();
      // Has to be taken after the mixed stream and before the moving one, so that the operations
      // logged next are all that separates it from the final screen.
      Screen expected = Capture(t);
      // The mixed stream may have ended inside a sequence. Moving items start with a control
      // character, so what was left open is restarted or aborted before any letter arrives and
      // cannot turn into printing or erasing.
      t.Put(moving);
      const Terminal::Changes changes = t.TakeChanges();
      ASSERT_NO_FATAL_FAILURE(CheckInvariants(t, changes)) << Escaped(moving);
      // An overflowed log lacks some of the operations, and the replay below could then not reach
      // the real screen.
      ASSERT_FALSE(changes.overflowed);
      // Replayed in the order they were logged, since each operation works on the positions that
      // the earlier ones left behind.
      for (const LineOp& op : changes.ops) Apply(expected, op);
      ASSERT_TRUE(expected == Capture(t)) << "round " << round << ": " << Escaped(moving);
    }
  }
}

}  // namespace
}  // namespace zek
