// Tabs, one stored byte each: the cursor's byte, its column and the view
// after the moves and edits over them; and the typing of a C1 byte.
#include <gtest/gtest.h>

#include "display/line_view.h"
#include "display/redisplay.h"
#include "display/status_line.h"
#include "edit/tab_edits.h"
#include "edit/typing.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/text_builder.h"
#include "text/file_form.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

// Runs keys over lines that hold tabs and checks what the editor stores and shows. A Setup
// describes the text, the cursor and the view, Prepare loads it into a started Harness, and a Case
// adds the keys and the expected end state. The table test reads the cursor, the status row and
// the screen first, then sends BREAK to close the line and compares the stored text. Two further
// tests change the tab width under a shown text and type the byte 80h. The table fills Setup by
// position, so a new field belongs at the end.
struct Setup {
  std::vector<std::string> lines = {""};
  int line = 1;
  int offset = 1;  // the cursor's byte in its line, from 1
  int tab = 8;
  int hOffset = 1;
  bool insert = true;
};

void Prepare(Harness& h, const Setup& s) {
  h.Start();
  Editor& e = h.editor();
  e.settings.tabWidth.Set(s.tab);
  // A toggle gives overwrite mode only because a started editor is in insert mode.
  if (!s.insert) ToggleInsertMode(e, e);
  ShowText(e, s.lines, {s.line, s.offset, 1, s.hOffset});
}

// Each check returns an empty value when it finds nothing, else a description. The dereference
// runs only on failure, because gtest evaluates the streamed message only then.
void ExpectConsistent(Harness& h) {
  const auto chain = CheckChain(h.editor());
  EXPECT_FALSE(chain) << *chain;
  const auto screen = TextAreaMismatch(h.editor());
  EXPECT_FALSE(screen) << *screen;
}

// Where the cursor ends: its byte, its column (the status row's), the
// view, and the row as the screen shows it.
struct Case {
  const char* name;
  Setup setup;
  std::vector<std::string_view> keys;
  std::vector<std::string> text;  // the lines once the line is closed
  // Counts stored bytes, so a tab adds 1 here but up to the tab width to the column: after "a\t"
  // the byte is 3 and the column 9 at width 8.
  int offset;                     // the cursor's byte, from 1
  int column;                     // "Column:" on the status row
  int hOffset;
  std::string row;  // the cursor's row, trailing blanks dropped
};

// Parentheses pick the constructor that repeats a character; braces would make a string of two
// characters.
std::string Tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A tab reaches to the next stop. In the case that starts on column 80, nine tabs fill columns 1
// to 72 and "abcdefgh" 73 to 80, so RIGHT puts the cursor on column 81 and the view moves to 31.
// The "a" in column 73 is then drawn in screen column 43, behind 42 blanks.
const Case kCases[] = {
    {"RIGHT steps over a whole tab",
     {{"a\tb"}, 1, 2},
     {"RIGHT"},
     {"a\tb"},
     3,
     9,
     1,
     "a" + Blanks(7) + "b"},
    {"LEFT steps back over it",
     {{"a\tb"}, 1, 3},
     {"LEFT"},
     {"a\tb"},
     2,
     2,
     1,
     "a" + Blanks(7) + "b"},
    {"width 4: the tab reaches column 5",
     {{"a\tb"}, 1, 2, 4},
     {"RIGHT"},
     {"a\tb"},
     3,
     5,
     1,
     "a   b"},
    {"DOWN lands before the tab that covers the column",
     {{"abcdef", "\tx", "abcdefgh"}, 1, 5},
     {"DOWN"},
     {"abcdef", "\tx", "abcdefgh"},
     1,
     1,
     1,
     Blanks(8) + "x"},
    {"a second DOWN keeps the wanted column",
     {{"abcdef", "\tx", "abcdefgh"}, 1, 5},
     {"DOWN", "DOWN"},
     {"abcdef", "\tx", "abcdefgh"},
     5,
     5,
     1,
     "abcdefgh"},
    {"UP from after a tab to the same column",
     {{"abcdefghijk", "\tx"}, 2, 2},
     {"UP"},
     {"abcdefghijk", "\tx"},
     9,
     9,
     1,
     "abcdefghijk"},
    {"SHIFT RIGHT: the line end after two tabs",
     {{"\t\tx"}, 1, 1},
     {"SHIFT RIGHT"},
     {"\t\tx"},
     4,
     18,
     1,
     Blanks(16) + "x"},
    {"CTRL RIGHT: the word after a tab",
     {{"ab\tcd"}, 1, 1},
     {"CTRL RIGHT"},
     {"ab\tcd"},
     4,
     9,
     1,
     "ab" + Blanks(6) + "cd"},
    {"CTRL LEFT: the word before a tab",
     {{"ab\tcd"}, 1, 4},
     {"CTRL LEFT"},
     {"ab\tcd"},
     2,
     2,
     1,
     "ab" + Blanks(6) + "cd"},
    {"DEL after a tab deletes the whole tab", {{"a\tb"}, 1, 3}, {"DEL"}, {"ab"}, 2, 2, 1, "ab"},
    {"REMOVE on a tab deletes the whole tab", {{"a\tb"}, 1, 2}, {"REMOVE"}, {"ab"}, 2, 2, 1, "ab"},
    {"DEL before a tab widens it",
     {{"ab\tc"}, 1, 3},
     {"DEL"},
     {"a\tc"},
     2,
     2,
     1,
     "a" + Blanks(7) + "c"},
    {"REMOVE before a tab, width 4",
     {{"abc\td"}, 1, 1, 4},
     {"REMOVE"},
     {"bc\td"},
     1,
     1,
     1,
     "bc  d"},
    {"RIGHT from column 80 onto a tab shifts the view",
     {{Tabs(9) + "abcdefgh\tz"}, 1, 17},
     {"RIGHT"},
     {Tabs(9) + "abcdefgh\tz"},
     18,
     81,
     31,
     Blanks(42) + "abcdefgh" + Blanks(8) + "z"},
    {"RIGHT over a tab that ends past column 80",
     {{Tabs(9) + "abcdefg\tz"}, 1, 17},
     {"RIGHT"},
     {Tabs(9) + "abcdefg\tz"},
     18,
     81,
     31,
     Blanks(42) + "abcdefg" + Blanks(1) + "z"},
    {"LEFT over a tab across the view's left edge",
     {{Tabs(5) + "x"}, 1, 5, 8, 31},
     {"LEFT"},
     {Tabs(5) + "x"},
     4,
     25,
     1,
     Blanks(40) + "x"},
    {"DEL of a tab brings the view back",
     {{Tabs(4) + "x"}, 1, 5, 8, 31},
     {"DEL"},
     {Tabs(3) + "x"},
     4,
     25,
     1,
     Blanks(24) + "x"},
    {"SHIFT RIGHT, width 4: the view follows the columns",
     {{Tabs(20) + "x"}, 1, 1, 4},
     {"SHIFT RIGHT"},
     {Tabs(20) + "x"},
     22,
     82,
     31,
     Blanks(50) + "x"},
    {"typing before a tab narrows it",
     {{"ab\tc"}, 1, 1},
     {"X"},
     {"Xab\tc"},
     2,
     2,
     1,
     "Xab" + Blanks(5) + "c"},
    {"overwriting a tab takes it out whole",
     {{"a\tb"}, 1, 2, 8, 1, false},
     {"X"},
     {"aXb"},
     3,
     3,
     1,
     "aXb"},
    {"SHIFT TAB types one tab byte",
     {{""}, 1, 1},
     {"SHIFT TAB", "x"},
     {"\tx"},
     3,
     10,
     1,
     Blanks(8) + "x"},
    {"SHIFT TAB before a tab, width 4",
     {{"a\tb"}, 1, 2, 4},
     {"SHIFT TAB"},
     {"a\t\tb"},
     3,
     5,
     1,
     "a" + Blanks(7) + "b"},
    {"TAB types spaces to the stop", {{"ab"}, 1, 3}, {"TAB"}, {"ab" + Blanks(6)}, 9, 9, 1, "ab"},
};

TEST(TabColumns, CursorStatusColumnAndViewOverTabs) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Prepare(h, c.setup);
    h.Keys(c.keys).Run();
    ExpectConsistent(h);
    const Editor& e = h.editor();
    // curCol is an offset into the line's record, where the first text byte stands at 4; taking
    // off 3 counts bytes from 1.
    EXPECT_EQ(e.edit.curCol - 3, c.offset);
    EXPECT_EQ(CursorColumn(e), c.column);
    EXPECT_EQ(e.edit.hOffset, c.hOffset);
    // The view's first column is drawn in screen column 1, so column 81 in a view from 31 stands
    // at 51.
    EXPECT_EQ(h.CursorCol(), std::min(c.column - c.hOffset + 1, 80));
    const std::string status = h.RowTrimmed(24);
    // The blank after the number keeps an expected 1 from matching a shown 18.
    EXPECT_NE(status.find("Column: " + std::to_string(c.column) + " "), std::string::npos)
        << status;
    EXPECT_EQ(h.RowTrimmed(e.edit.cursorRow), c.row);
    // The stored lines are compared only after BREAK has closed the line, and the consistency
    // check is repeated because closing may change records and screen.
    h.Key("BREAK").Run();
    EXPECT_EQ(Lines(h.editor()), c.text);
    ExpectConsistent(h);
  }
}

// A new tab width takes effect on every line at once, the stored bytes as
// they were.
TEST(TabColumns, ATabWidthChangeLaysEveryLineOutAtOnce) {
  Harness h;
  Prepare(h, {{"a\tb", "\tc"}, 1, 3});
  Editor& e = h.editor();
  EXPECT_EQ(CursorColumn(e), 9);
  // The cursor stays on "b", byte 3, while its column drops from 9 to 5, as the tab now ends at
  // column 4.
  e.settings.tabWidth.Set(4);
  Redisplay(e, e);
  EXPECT_EQ(CursorColumn(e), 5);
  EXPECT_EQ(h.RowTrimmed(1), "a   b");
  EXPECT_EQ(h.RowTrimmed(2), "    c");
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"a\tb", "\tc"}));
}

TEST(ByteTyping, AC1ByteIsRefused) {
  Harness h;
  Prepare(h, {{"ab"}, 1, 3});
  // Empties the transcript of what the setup sent, so the bell counted below can come only from
  // the key.
  h.TakeTranscript();
  h.Code(KeyCode::Character(0x80)).Run();
  EXPECT_EQ(Bells(h.TakeTranscript()), 1);
  EXPECT_EQ(CursorLine(h.editor()), "ab");
}

}  // namespace
}  // namespace zek::testing
