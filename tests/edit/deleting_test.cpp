// Deleting, transposing and erasing: the edge cases as a table (text, cursor,
// line number and block marks afterwards, the screen as a fresh redisplay
// draws it), the tab rules, and the same commands at the seams of a text
// larger than the window, checked in the saved file.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "display/redisplay.h"
#include "display/status_line.h"
#include "edit/delete_chars.h"
#include "edit/erase.h"
#include "edit/remove_line.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/temp_file_bytes.h"
#include "harness/text_builder.h"
#include "text/line_counts.h"
#include "text/line_store.h"
#include "text/paging.h"

namespace zek::testing {
namespace {

// One end of a block as the tables write it: the line counted from 1 and the column in stored
// bytes from 1. A column one past the last byte means the line end, so the 4 in Mark {3, 4} stands
// after all of "ccc". The defaulted equality lets RunCase compare an end in one expectation.
struct Mark {
  int line;
  int col;
  friend bool operator==(const Mark&, const Mark&) = default;
};

// Both ends of a block, begin first. The same type serves for the block set before the keys and
// the one expected afterwards, so a case reads as a before and after pair.
struct Block {
  Mark begin;
  Mark end;
  friend bool operator==(const Block&, const Block&) = default;
};

// One row of the tables that RunCase plays: show the lines with the cursor at its place, set the
// block if there is one, send the keys, then compare text, cursor and block. The cursor includes
// the screen row and the view offset, so a case also fixes how far the view is shifted.
struct Case {
  const char* name;
  std::vector<std::string> lines;
  TextCursor at;  // line, col, row, hOffset
  std::vector<std::string_view> keys;
  std::vector<std::string> text;         // afterwards
  TextCursor cursor;                     // afterwards
  std::optional<Block> block = {};       // set before the keys
  std::optional<Block> blockAfter = {};  // expected; none means no block
};

// Puts each line in brackets on a row of its own, so that an empty line or trailing blanks can be
// told apart in a failure message.
std::string Show(const std::vector<std::string>& lines) {
  std::ostringstream out;
  for (const std::string& l : lines) out << "\n  [" << l << "]";
  return out.str();
}

// Turns the editor's marks, which are record offsets, into line and column numbers the tables can
// state. A block with only one mark left counts as none, which is why the cases that drop a single
// mark expect no block.
std::optional<Block> BlockOf(const Editor& e) {
  const BlockMarks& b = e.block;
  if (!b.blockBegun || !b.blockEnded) return std::nullopt;
  // Counts records from the first one in memory, so the result is the line number of the text only
  // while the text's beginning is in memory, as it is for the short texts of the tables.
  auto lineOf = [&](Offset record) {
    int n = 1;
    for (Offset l = FirstRecordInMemory(e); l != record; l = e.text.nextLink(l)) {
      // The link is tested before the loop follows it. A mark on a record that is no longer in the
      // chain thus ends as line -1, which matches no expected line, instead of the walk going on
      // past the last record.
      if (!IsNextRecord(e.text.nextLink(l))) return -1;
      ++n;
    }
    return n;
  };
  // The marks' columns count from the start of the record, where the text's first byte has column
  // 4; taking off 3 gives columns from 1. A stored column of 8 is column 5 of the tables.
  return Block{{lineOf(b.blockBeginLine), b.blockBeginCol - 3},
               {lineOf(b.blockEndLine), b.blockEndCol - 3}};
}

// The screen the commands drew step by step against what a fresh redisplay
// draws: every cell's glyph and attribute, and the cursor.
void ExpectScreenAsRedrawn(Harness& h) {
  // Everything the commands left on the screen has to be read before Redisplay below, which draws
  // over it and would hide a wrong cell.
  Editor& e = h.editor();
  if (auto mismatch = TextAreaMismatch(e)) ADD_FAILURE() << "screen: " << *mismatch;
  std::vector<std::uint8_t> attrs;
  // The attributes are kept row after row, 80 to a row, 1760 in all; row 2, column 1 is at index
  // 80. The comparison below walks the cells in the same order, so the two loops must change
  // together.
  for (int row = 1; row <= 22; ++row)
    for (int col = 1; col <= 80; ++col) attrs.push_back(h.Attr(row, col));
  const int cursorRow = h.CursorRow();
  const int cursorCol = h.CursorCol();
  const std::vector<std::string> rows = h.Screen();
  Redisplay(e, e);
  // The cursor is placed as the editor places it after a drawing, since the positions compared at
  // the end would otherwise include wherever Redisplay stopped.
  PlaceCursor(e, e);
  EXPECT_EQ(h.Screen(), rows) << "the screen differs from a fresh redisplay";
  std::size_t i = 0;
  for (int row = 1; row <= 22; ++row) {
    for (int col = 1; col <= 80; ++col, ++i) {
      // Stops at the first differing cell, because one wrong highlight could otherwise report
      // hundreds of them. The cursor checks below are then skipped as well.
      ASSERT_EQ(h.Attr(row, col), attrs[i]) << "attribute at " << row << "," << col;
    }
  }
  EXPECT_EQ(cursorRow, h.CursorRow());
  // A cursor standing beyond the last column and one on column 80 count as the same place, so both
  // sides are held to 80 before they are compared.
  EXPECT_EQ(std::min(cursorCol, 80), std::min(h.CursorCol(), 80));
}

// Plays one case in a harness of its own, so nothing carries over from one case to the next. The
// state is checked first and the screen last, as the screen check draws everything again.
void RunCase(const Case& c, int tabWidth = 8) {
  SCOPED_TRACE(c.name);
  Harness h;
  h.Start();
  Editor& e = h.editor();
  // Set before the text is shown, so that the first drawing already lays out tabs by this width.
  e.settings.tabWidth.Set(tabWidth);
  ShowText(e, c.lines, c.at);
  // The block is highlighted before the keys run, so that the commands start from a screen that
  // shows it and have to keep the highlight right as the marks move. The cursor is then put back
  // at its place for the first key.
  if (c.block) {
    SetBlock(e, c.block->begin.line, c.block->begin.col, c.block->end.line, c.block->end.col);
    HighlightBlock(e, e);
    PlaceCursor(e, e);
  }
  h.Keys(c.keys).Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  // The chain is checked before anything walks it: the text, the line number and the block are all
  // read by following its links, and would mean nothing if these were broken.
  if (auto chain = CheckChain(e)) FAIL() << "chain: " << *chain;
  // Compared as a truth value so that the message can show both texts line by line through Show.
  EXPECT_TRUE(Lines(e) == c.text) << "text:" << Show(Lines(e)) << "\nwanted:" << Show(c.text);
  EXPECT_EQ(e.edit.lineNumber, static_cast<LineNumber>(c.cursor.line));
  EXPECT_EQ(e.edit.curCol - 3, c.cursor.col);
  EXPECT_EQ(e.edit.cursorRow, c.cursor.row);
  EXPECT_EQ(e.edit.hOffset, c.cursor.hOffset);
  // The line number is kept up to date by the commands, not counted anew; counting along the chain
  // catches a join or a removal that forgot to change it.
  EXPECT_EQ(LineNumberFromChain(e), e.edit.lineNumber);
  const std::optional<Block> block = BlockOf(e);
  EXPECT_EQ(block.has_value(), c.blockAfter.has_value());
  // The ends are compared only when both blocks exist. If just one does, the expectation above has
  // already failed, and reading the other would be undefined.
  if (block && c.blockAfter) {
    EXPECT_EQ(block->begin, c.blockAfter->begin)
        << "begin at " << block->begin.line << "," << block->begin.col;
    EXPECT_EQ(block->end, c.blockAfter->end)
        << "end at " << block->end.line << "," << block->end.col;
  }
  ExpectScreenAsRedrawn(h);
}

// Longer than the 80 columns of the screen, so that cases can put the cursor where the view has to
// be shifted.
const std::string k100 = Letters(100);

TEST(Deleting, EdgeCases) {
  const std::vector<std::string> twelve = NumberedLines(12);
  std::vector<std::string> joined = twelve;
  joined[8] = "line 9line 10";
  joined.erase(joined.begin() + 9);
  std::vector<std::string> swapped = NumberedLines(8);
  std::swap(swapped[3], swapped[4]);
  // The last number of a cursor is the first text column in view. Joining "xyz" to 100 letters
  // puts the cursor at column 101, seen from 31 as screen column 71; DEL at column 31 of that view
  // lands on column 30, left of it, so the view returns to 1. In the CTRL REMOVE case at column 80
  // only the "x" of "xyz" is on the screen, and the "=" has to be drawn from text that was out of
  // view. A removed line's column is cut to one past the end of the next: 40 becomes 11 on ten
  // letters.
  const Case cases[] = {
      {"DEL at column 1 of line 10 joins it to line 9",
       twelve,
       {10, 1, 10},
       {"DEL"},
       joined,
       {9, 7, 9}},
      {"DEL at column 1 of the first line does nothing",
       {"abc", "def"},
       {1, 1, 1},
       {"DEL"},
       {"abc", "def"},
       {1, 1, 1}},
      {"DEL at screen column 1 of a shifted view shifts it back",
       {k100},
       {1, 31, 1, 31},
       {"DEL"},
       {k100.substr(0, 29) + k100.substr(30)},
       {1, 30, 1, 1}},
      {"DEL at screen column 81 after typing into column 80",
       {""},
       {1, 1, 1},
       {},
       {Letters(79)},
       {1, 80, 1, 1}},
      {"DEL in the middle of a line", {"abcdef"}, {1, 4, 1}, {"DEL"}, {"abdef"}, {1, 3, 1}},
      {"DEL joins a line to a long one, the view shifted to the join",
       {k100, "xyz"},
       {2, 1, 2},
       {"DEL"},
       {k100 + "xyz"},
       {1, 101, 1, 31}},
      {"REMOVE at the line end before an empty last line",
       {"abc", ""},
       {1, 4, 1},
       {"REMOVE"},
       {"abc"},
       {1, 4, 1}},
      {"REMOVE at the end of the file does nothing",
       {"abc"},
       {1, 4, 1},
       {"REMOVE"},
       {"abc"},
       {1, 4, 1}},
      {"REMOVE in the middle of a line", {"abcdef"}, {1, 2, 1}, {"REMOVE"}, {"acdef"}, {1, 2, 1}},
      {"REMOVE joins the next line",
       {"abc", "def", "ghi"},
       {1, 4, 1},
       {"REMOVE"},
       {"abcdef", "ghi"},
       {1, 4, 1}},
      {"CTRL REMOVE on the space before a word",
       {"one two three"},
       {1, 4, 1},
       {"CTRL REMOVE"},
       {"one three"},
       {1, 4, 1}},
      {"CTRL REMOVE in the middle of a word",
       {"one two three"},
       {1, 6, 1},
       {"CTRL REMOVE"},
       {"one t three"},
       {1, 6, 1}},
      {"CTRL REMOVE at screen column 80 draws the delimiter that comes up there",
       {Letters(79) + "xyz=tail"},
       {1, 80, 1},
       {"CTRL REMOVE"},
       {Letters(79) + "=tail"},
       {1, 80, 1}},
      {"CTRL REMOVE at screen column 79 draws the row up to column 80",
       {Letters(78) + " xyz=tail"},
       {1, 79, 1},
       {"CTRL REMOVE"},
       {Letters(78) + "=tail"},
       {1, 79, 1}},
      {"CTRL REMOVE at the line end does nothing",
       {"one", "two"},
       {1, 4, 1},
       {"CTRL REMOVE"},
       {"one", "two"},
       {1, 4, 1}},
      {"SHIFT REMOVE on the only line", {"abc"}, {1, 2, 1}, {"SHIFT REMOVE"}, {""}, {1, 1, 1}},
      {"SHIFT REMOVE on the last line empties it",
       {"a", "b", "c"},
       {3, 1, 3},
       {"SHIFT REMOVE"},
       {"a", "b", ""},
       {3, 1, 3}},
      {"SHIFT REMOVE on a middle line",
       {"a", "b", "c"},
       {2, 1, 2},
       {"SHIFT REMOVE"},
       {"a", "c"},
       {2, 1, 2}},
      {"SHIFT REMOVE at column 40 onto a line of 10",
       {Letters(50), Letters(10)},
       {1, 40, 1},
       {"SHIFT REMOVE"},
       {Letters(10)},
       {1, 11, 1}},
      {"SHIFT REMOVE in a shifted view onto a short line",
       {k100, Letters(10)},
       {1, 90, 1, 31},
       {"SHIFT REMOVE"},
       {Letters(10)},
       {1, 11, 1, 1}},
      {"CTRL COMPOSE at column 2 does nothing",
       {"abc"},
       {1, 2, 1},
       {"CTRL COMPOSE"},
       {"abc"},
       {1, 2, 1}},
      {"CTRL COMPOSE at column 3 exchanges the first two",
       {"abc"},
       {1, 3, 1},
       {"CTRL COMPOSE"},
       {"bac"},
       {1, 3, 1}},
      {"SHIFT COMPOSE on line 5",
       NumberedLines(8),
       {5, 3, 5},
       {"SHIFT COMPOSE"},
       swapped,
       {4, 3, 4}},
      {"SHIFT COMPOSE on the first line does nothing",
       {"a", "b"},
       {1, 1, 1},
       {"SHIFT COMPOSE"},
       {"a", "b"},
       {1, 1, 1}},
      {"SHIFT COMPOSE on the last line hands it the line end",
       {"a", "b", "c"},
       {3, 1, 3},
       {"SHIFT COMPOSE"},
       {"a", "c", "b"},
       {2, 1, 2}},
      {"SHIFT COMPOSE on the last of two lines",
       {"a", "b"},
       {2, 1, 2},
       {"SHIFT COMPOSE"},
       {"b", "a"},
       {1, 1, 1}},
      {"SHIFT COMPOSE on the second line moves the first record",
       {"a", "b", "c"},
       {2, 1, 2},
       {"SHIFT COMPOSE"},
       {"b", "a", "c"},
       {1, 1, 1}},
      {"F4 on the third character",
       {"x", "abcdef", "y"},
       {2, 3, 2},
       {"F4"},
       {"x", "abc"},
       {2, 3, 2}},
      {"F4 on a line end keeps the line break",
       {"abc", "def"},
       {1, 4, 1},
       {"F4"},
       {"abc", ""},
       {1, 4, 1}},
      {"CTRL F4 on the third character",
       {"x", "abcdef", "y"},
       {2, 3, 2},
       {"CTRL F4"},
       {"cdef", "y"},
       {1, 1, 1}},
      {"SHIFT F4",
       {"x", "abcdef", "y"},
       {2, 3, 2},
       {"SHIFT F4"},
       {""},
       {1, 1, 1},
       Block{{1, 1}, {2, 2}}},
  };
  for (const Case& c : cases) {
    // This case is found by its name, so the words "column 81" must stay in it. Given to RunCase
    // it would send no keys and find an empty line where 79 letters are wanted.
    if (std::string_view(c.name).find("column 81") != std::string_view::npos) {
      // And CTRL REMOVE there takes nothing off the screen.
      {
        Harness h;
        h.Start();
        ShowText(h.editor(), {"abc def"});
        // Typing 80 letters in front of "abc def" leaves the cursor at column 81 with "abc" out of
        // view. CTRL REMOVE takes that word and leaves the blank, so the text changes while the
        // visible row must not.
        h.Type(Letters(80)).Key("CTRL REMOVE").Run();
        EXPECT_TRUE(Lines(h.editor()) == std::vector<std::string>{Letters(80) + " def"});
        if (auto mismatch = TextAreaMismatch(h.editor())) ADD_FAILURE() << *mismatch;
      }
      // Typed, so that the cursor stands beyond the last column.
      Case typed = c;
      Harness h;
      h.Start();
      // The 80 letters put the cursor at column 81, and DEL takes the last of them: 79 remain and
      // the cursor comes back to column 80. The view offset of 1 and screen column 80 below show
      // that the view did not shift on the way.
      h.Type(Letters(80)).Key("DEL").Run();
      ASSERT_FALSE(h.ended());
      SCOPED_TRACE(c.name);
      EXPECT_TRUE(Lines(h.editor()) == c.text) << Show(Lines(h.editor()));
      EXPECT_EQ(h.editor().edit.curCol - 3, 80);
      EXPECT_EQ(h.editor().edit.hOffset, 1);
      EXPECT_EQ(h.CursorCol(), 80);
      if (auto mismatch = TextAreaMismatch(h.editor())) ADD_FAILURE() << *mismatch;
      continue;
    }
    RunCase(c);
  }
}

// A tab takes the columns up to its stop; DEL just after it and REMOVE on
// its first column take it whole, and deleting inside its columns first
// turns it into spaces. A tab after the deleted character keeps its stop.
TEST(Deleting, TabRules) {
  // A tab is one byte: the cursor stands before or after it, never inside.
  const Case cases[] = {
      {"DEL just after a tab removes it", {"a\tb"}, {1, 3, 1}, {"DEL"}, {"ab"}, {1, 2, 1}},
      {"REMOVE on a tab removes it", {"a\tb"}, {1, 2, 1}, {"REMOVE"}, {"ab"}, {1, 2, 1}},
      {"DEL before a tab keeps its stop", {"ab\tc"}, {1, 3, 1}, {"DEL"}, {"a\tc"}, {1, 2, 1}},
      {"CTRL REMOVE takes a tab with the word after it",
       {"a\tbc d"},
       {1, 2, 1},
       {"CTRL REMOVE"},
       {"a d"},
       {1, 2, 1}},
      {"CTRL COMPOSE next to a tab exchanges the two",
       {"a\tb"},
       {1, 3, 1},
       {"CTRL COMPOSE"},
       {"\tab"},
       {1, 3, 1}},
      {"DEL at column 1 joins a line whose tab moves",
       {"abc", "\tx"},
       {2, 1, 2},
       {"DEL"},
       {"abc\tx"},
       {1, 4, 1}},
      {"CTRL F4 at a tab keeps it", {"a\tb"}, {1, 2, 1}, {"CTRL F4"}, {"\tb"}, {1, 1, 1}},
  };
  // With stops every 8 columns, the tab in "ab", tab, "c" covers columns 3 to 8; after DEL it
  // covers 2 to 8 and "c" is still in column 9. Joined to "abc", a tab that covered columns 1 to 8
  // covers 4 to 8, and the "x" after it stays in column 9. RunCase's comparison with a fresh
  // drawing is what checks these columns, since the cursor in the table counts bytes.
  for (const Case& c : cases) RunCase(c);
}

// A character of several stored bytes goes whole and is stepped over whole:
// Cyrillic "х" (D1h 85h, stored D1h C1h), a CJK character of two columns, a
// letter with a combining mark, a NUL kept in the store's escape (FEh "@").
// Cursor columns here are stored bytes from 1.
TEST(Deleting, WholeCharacters) {
  // Stored lengths decide the cursor columns in the table: this one has two bytes, the CJK
  // character three, the letter with its mark three, the escape two. After "a" and the CJK
  // character the cursor is therefore at 1 + 3 + 1 = 5, though the screen shows it elsewhere.
  const std::string kha = "\xd1\xc1";
  const std::string zhong = "\xe4\xb8\xad";
  // Dropping the first byte leaves the combining mark alone, two bytes, which the cases use to
  // start a line or to follow a control.
  const std::string acute = "e\xcc\x81";
  const std::string nul = "\xfe@";
  // The line feed and form feed inside these strings are bytes of one line, not line breaks. In
  // the exchange of "=" and the line feed, the "=" comes to stand before the mark and takes it, so
  // the cursor has to pass the mark too: "a", line feed, "=" and the mark's two bytes fill columns
  // 1 to 5, and the cursor ends at 6.
  const Case cases[] = {
      {"DEL after a two-byte character", {"a" + kha + "b"}, {1, 4, 1}, {"DEL"}, {"ab"}, {1, 2, 1}},
      {"DEL after a wide character", {"a" + zhong + "b"}, {1, 5, 1}, {"DEL"}, {"ab"}, {1, 2, 1}},
      {"DEL after a combining mark takes its letter too",
       {"a" + acute + "b"},
       {1, 5, 1},
       {"DEL"},
       {"ab"},
       {1, 2, 1}},
      {"DEL after an escape", {"a" + nul + "b"}, {1, 4, 1}, {"DEL"}, {"ab"}, {1, 2, 1}},
      // A combining mark after what goes joins the character before it:
      // the cursor stands on that character.
      {"DEL of a control before a combining mark",
       {"e\f" + acute.substr(1) + "x"},
       {1, 3, 1},
       {"DEL"},
       {acute + "x"},
       {1, 1, 1}},
      {"REMOVE of a control before a combining mark",
       {"e\f" + acute.substr(1) + "x"},
       {1, 2, 1},
       {"REMOVE"},
       {acute + "x"},
       {1, 1, 1}},
      // A line that begins with a combining mark gives it to the last
      // character of the line it joins: the cursor stands on that character.
      {"DEL joins a line that begins with a combining mark",
       {"abK", acute.substr(1) + "="},
       {2, 1, 2},
       {"DEL"},
       {"abK" + acute.substr(1) + "="},
       {1, 3, 1}},
      {"REMOVE joins a line that begins with a combining mark",
       {"abK", acute.substr(1) + "="},
       {1, 4, 1},
       {"REMOVE"},
       {"abK" + acute.substr(1) + "="},
       {1, 3, 1}},
      {"REMOVE on a wide character", {"a" + zhong + "b"}, {1, 2, 1}, {"REMOVE"}, {"ab"}, {1, 2, 1}},
      {"REMOVE on an escape", {"a" + nul + "b"}, {1, 2, 1}, {"REMOVE"}, {"ab"}, {1, 2, 1}},
      {"RIGHT over a two-byte character",
       {"a" + kha + "b"},
       {1, 2, 1},
       {"RIGHT"},
       {"a" + kha + "b"},
       {1, 4, 1}},
      {"LEFT over a wide character",
       {"a" + zhong + "b"},
       {1, 5, 1},
       {"LEFT"},
       {"a" + zhong + "b"},
       {1, 2, 1}},
      {"RIGHT over an escape",
       {"a" + nul + "b"},
       {1, 2, 1},
       {"RIGHT"},
       {"a" + nul + "b"},
       {1, 4, 1}},
      {"CTRL COMPOSE exchanges whole characters",
       {kha + zhong + "b"},
       {1, 6, 1},
       {"CTRL COMPOSE"},
       {zhong + kha + "b"},
       {1, 6, 1}},
      {"CTRL COMPOSE: the character now last takes the mark after the cursor",
       {"a=\n" + acute.substr(1) + "b"},
       {1, 4, 1},
       {"CTRL COMPOSE"},
       {"a\n=" + acute.substr(1) + "b"},
       {1, 6, 1}},
      {"CTRL COMPOSE of a letter and an escape",
       {"a" + nul + "b"},
       {1, 4, 1},
       {"CTRL COMPOSE"},
       {nul + "ab"},
       {1, 4, 1}},
      {"CTRL REMOVE stops at a delimiter kept in an escape",
       {"bc" + nul + "d"},
       {1, 1, 1},
       {"CTRL REMOVE"},
       {nul + "d"},
       {1, 1, 1}},
      {"CTRL LEFT lands on the start of a word's last character",
       {"a" + kha + " b"},
       {1, 6, 1},
       {"CTRL LEFT"},
       {"a" + kha + " b"},
       {1, 2, 1}},
      {"DOWN lands before a wide character that covers the column",
       {"abc", zhong + zhong},
       {1, 2, 1},
       {"DOWN"},
       {"abc", zhong + zhong},
       {2, 1, 2}},
  };
  for (const Case& c : cases) RunCase(c);
}

// Marks follow their characters; a mark never lies beyond its line's end.
TEST(Deleting, BlockMarks) {
  // DEL and REMOVE treat a join differently. With "abc" and "def" and the end mark on the "e",
  // REMOVE keeps the mark on its character, 3 + 2 = column 5, while DEL moves it to the end of the
  // joined line, column 7. A mark that passes to a shorter line is cut to one past its end: column
  // 5 becomes 3 on "xy", and after SHIFT COMPOSE the end goes from 5 to 4 on "aaa". Keep both
  // versions of a join when changing one.
  const Case cases[] = {
      {"DEL before the block moves it left",
       {"abcdef"},
       {1, 3, 1},
       {"DEL"},
       {"acdef"},
       {1, 2, 1},
       Block{{1, 4}, {1, 5}},
       Block{{1, 3}, {1, 4}}},
      {"REMOVE of the marked character moves the mark onto the next",
       {"abcdef"},
       {1, 4, 1},
       {"REMOVE"},
       {"abcef"},
       {1, 4, 1},
       Block{{1, 4}, {1, 5}},
       Block{{1, 4}, {1, 4}}},
      {"REMOVE joining a next line that holds the end mark",
       {"abc", "def"},
       {1, 4, 1},
       {"REMOVE"},
       {"abcdef"},
       {1, 4, 1},
       Block{{1, 2}, {2, 2}},
       Block{{1, 2}, {1, 5}}},
      {"DEL joining a line that holds the end mark ends the block with the joined line",
       {"abc", "def"},
       {2, 1, 2},
       {"DEL"},
       {"abcdef"},
       {1, 4, 1},
       Block{{1, 2}, {2, 2}},
       Block{{1, 2}, {1, 7}}},
      {"DEL at column 1 of the begin mark's line drops the begin mark",
       {"aaa", "bbb", "ccc"},
       {2, 1, 2},
       {"DEL"},
       {"aaabbb", "ccc"},
       {1, 4, 1},
       Block{{2, 1}, {3, 4}}},
      {"DEL at column 1 of a line holding both marks drops the begin mark",
       {"aaa", "bbb", "ccc"},
       {2, 1, 2},
       {"DEL"},
       {"aaabbb", "ccc"},
       {1, 4, 1},
       Block{{2, 1}, {2, 4}}},
      {"DEL joining onto the begin mark's line keeps the block",
       {"aaa", "bbb", "ccc"},
       {2, 1, 2},
       {"DEL"},
       {"aaabbb", "ccc"},
       {1, 4, 1},
       Block{{1, 1}, {3, 4}},
       Block{{1, 1}, {2, 4}}},
      {"REMOVE joining a line that holds both marks un-defines the block",
       {"aaa", "bbb", "ccc"},
       {1, 4, 1},
       {"REMOVE"},
       {"aaabbb", "ccc"},
       {1, 4, 1},
       Block{{1, 1}, {1, 4}}},
      {"REMOVE joining the end mark's line drops the end mark",
       {"aaa", "bbb", "ccc"},
       {2, 4, 2},
       {"REMOVE"},
       {"aaa", "bbbccc"},
       {2, 4, 2},
       Block{{1, 1}, {2, 4}}},
      {"REMOVE joining the begin mark's line keeps the mark on its character",
       {"aaa", "bbb", "ccc"},
       {2, 4, 2},
       {"REMOVE"},
       {"aaa", "bbbccc"},
       {2, 4, 2},
       Block{{2, 2}, {3, 4}},
       Block{{2, 2}, {2, 7}}},
      {"CTRL REMOVE over the end mark",
       {"one two three"},
       {1, 4, 1},
       {"CTRL REMOVE"},
       {"one three"},
       {1, 4, 1},
       Block{{1, 1}, {1, 6}},
       Block{{1, 1}, {1, 4}}},
      {"SHIFT REMOVE of the begin mark's line moves it onto the next, within its end",
       {"abcdef", "xy", "z"},
       {1, 1, 1},
       {"SHIFT REMOVE"},
       {"xy", "z"},
       {1, 1, 1},
       Block{{1, 5}, {3, 1}},
       Block{{1, 3}, {2, 1}}},
      {"SHIFT REMOVE of the end mark's line moves it to the line before's end",
       {"abc", "def", "g"},
       {2, 1, 2},
       {"SHIFT REMOVE"},
       {"abc", "g"},
       {2, 1, 2},
       Block{{1, 2}, {2, 2}},
       Block{{1, 2}, {1, 4}}},
      {"SHIFT REMOVE of a line holding both marks un-defines the block",
       {"abc", "def"},
       {1, 1, 1},
       {"SHIFT REMOVE"},
       {"def"},
       {1, 1, 1},
       Block{{1, 1}, {1, 2}}},
      {"SHIFT COMPOSE on a two-line block keeps the begin above the end",
       {"aaa", "bbbbb"},
       {2, 1, 2},
       {"SHIFT COMPOSE"},
       {"bbbbb", "aaa"},
       {1, 1, 1},
       Block{{1, 2}, {2, 5}},
       Block{{1, 2}, {2, 4}}},
      {"F4 un-defines the block",
       {"abc", "def"},
       {1, 2, 1},
       {"F4"},
       {"ab"},
       {1, 2, 1},
       Block{{1, 1}, {2, 2}}},
  };
  // A case that gives only one Block expects none to be left, so a mark that survives by mistake
  // fails it.
  for (const Case& c : cases) RunCase(c);
}

// One DEL, one REMOVE, one SHIFT REMOVE: the terminal's own deletion and
// at most a cell or a row drawn.
TEST(Deleting, CheapScreenUpdates) {
  Harness h;
  h.Start();
  ShowText(h.editor(), NumberedLines(40), {5, 4, 5});
  // Throws away what drawing the text sent, so that the next transcript begins with the bytes of
  // the key.
  h.TakeTranscript();
  h.Key("DEL").Run();
  // A backspace and the terminal's delete character sequence, 1 + 4 bytes. Only the beginning is
  // compared, as other output such as the status row may follow.
  EXPECT_EQ(h.TakeTranscript().substr(0, 5), "\x08\x1b[1P");
  h.Key("REMOVE").Run();
  // REMOVE deletes under the cursor, so no backspace comes first and four bytes are enough.
  EXPECT_EQ(h.TakeTranscript().substr(0, 4), "\x1b[1P");
  h.Key("SHIFT REMOVE").Run();
  const std::string removeLine = h.TakeTranscript();
  EXPECT_EQ(removeLine.substr(0, 4), "\x1b[1M");
  EXPECT_NE(removeLine.find("line 23"), std::string::npos) << "row 22 refilled";
  if (auto mismatch = TextAreaMismatch(h.editor())) ADD_FAILURE() << *mismatch;
}

// A text larger than the window, with text in both temporary files.
class Seams : public ::testing::Test {
 protected:
  // Each line has its number and between 0 and 69 letters, so a join, exchange or loss at the
  // wrong place shows in the saved file. The longest is 10 + 69 = 79 characters, so even a cursor
  // at a line end fits the unshifted view.
  void SetUp() override {
    for (int i = 1; i <= 6000; ++i) {
      lines_.push_back("line " + std::to_string(i) + " " +
                       Letters(static_cast<std::size_t>(i % 70)));
    }
  }
  // Puts a line feed between lines and none after the last, so a text of 6000 lines has 5999 line
  // ends; ExpectSaved counts on this.
  std::string File(const std::vector<std::string>& lines) const {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      out += lines[i];
      if (i + 1 < lines.size()) out += "\n";
    }
    return out;
  }
  // Opens the file in the middle and puts the cursor on the window's first
  // (or last) line in memory, at its column 1 (or its end), on row 1 (or 22).
  void OpenAtSeam(Harness& h, bool first) {
    h.Open("big.txt", File(lines_));
    h.Key("RESUME").Type("3000").Key("RETURN").Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    Editor& e = h.editor();
    ASSERT_GT(e.temp.beforeLength, 0);
    ASSERT_EQ(e.text.nextLink(LastRecordInMemory(e)), kNextPagedOut);
    const Offset target = first ? FirstRecordInMemory(e) : LastRecordInMemory(e);
    LineNumber n = e.edit.lineNumber;
    // Walks from the cursor's record to the wanted end of the window, changing the line number by
    // one for each link. The cursor is set in the state without sending keys, so the window stays
    // as RESUME left it.
    for (Offset l = e.edit.curLine; l != target;) {
      l = first ? e.text.prevLink(l) : e.text.nextLink(l);
      n = first ? n - 1 : n + 1;
    }
    e.edit.curLine = target;
    e.edit.lineNumber = n;
    // A line the seam cuts is not edited: its neighbour is, and the join
    // or the exchange then meets the cut line.
    if (CurrentLineIsCut(e)) {
      // Steps one record into the window. The line number of the target is still in n, so the
      // neighbour's is one more at the front and one less at the back.
      e.edit.curLine = first ? e.text.nextLink(target) : e.text.prevLink(target);
      e.edit.lineNumber = first ? n + 1 : n - 1;
    }
    const Offset line = e.edit.curLine;
    const TextSegment& text = e.text;
    if (first) {
      // The cursor's line must be the first in memory or the one after it. The nearer link is
      // tested first, since a marker for paged out text is no record whose own link could be read.
      ASSERT_TRUE(text.prevLink(line) == kPrevPagedOut ||
                  text.prevLink(text.prevLink(line)) == kPrevPagedOut);
    } else {
      ASSERT_TRUE(text.nextLink(line) == kNextPagedOut ||
                  text.nextLink(text.nextLink(line)) == kNextPagedOut);
    }
    // The line end less the record's start is the column of the line end, on the same count as
    // kTextStart.
    e.edit.curCol = first ? kTextStart : static_cast<Offset>(e.text.lineEnd(line) - line);
    e.edit.cursorRow = first ? 1 : 22;
    e.edit.hOffset = 1;
    // The state was written directly, so the view, the screen and the terminal's cursor have to be
    // brought in line with it before a key is sent.
    FitViewToCursor(e, e);
    Redisplay(e, e);
    PlaceCursor(e, e);
  }
  // Checks the state while the editor runs, then leaves it with EXIT and compares the whole file.
  // It ends the session, so a test must make its other checks of the editor first.
  void ExpectSaved(Harness& h, const std::vector<std::string>& expected) {
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
    // The line counts of the temporary files saw every line that went.
    std::uint64_t lineEnds = 0;
    ASSERT_TRUE(CountedLineEnds(h.editor(), lineEnds));
    // There is one line end fewer than there are lines. A line joined or removed without being
    // taken off the counts would show here even if the saved bytes were right.
    EXPECT_EQ(lineEnds + 1, expected.size());
    h.Key("EXIT").Run();
    const std::string saved = h.ReadFile("big.txt");
    const std::string wanted = File(expected);
    // Compared by hand because the texts are hundreds of kilobytes long. The message gives the
    // first difference with up to 30 bytes before it, 60 in all: a difference at 100 shows bytes
    // 70 to 129.
    if (saved != wanted) {
      std::size_t at = 0;
      while (at < saved.size() && at < wanted.size() && saved[at] == wanted[at]) ++at;
      FAIL() << "saved " << saved.size() << " bytes, wanted " << wanted.size()
             << ", first difference at " << at << ": "
             << ::testing::PrintToString(saved.substr(at < 30 ? 0 : at - 30, 60));
    }
  }
  std::vector<std::string> lines_;
};

TEST_F(Seams, DelJoinsTheWindowsFirstLineToTheLineInTheBeforeFile) {
  Harness h;
  OpenAtSeam(h, true);
  const LineNumber n = h.editor().edit.lineNumber;
  h.Key("DEL").Run();
  EXPECT_EQ(h.editor().edit.lineNumber, n - 1);
  std::vector<std::string> expected = lines_;
  // Line numbers count from 1 and the vector from 0, so line n is at n - 1 and the line above it
  // at n - 2. Here that line has to come back from the before file for the join.
  expected[n - 2] += expected[n - 1];
  expected.erase(expected.begin() + (n - 1));
  EXPECT_EQ(CursorLine(h.editor()), expected[n - 2]);
  ExpectSaved(h, expected);
}

TEST_F(Seams, RemoveJoinsTheWindowsLastLineToTheLineInTheAfterFile) {
  Harness h;
  OpenAtSeam(h, false);
  const LineNumber n = h.editor().edit.lineNumber;
  h.Key("REMOVE").Run();
  std::vector<std::string> expected = lines_;
  // Line n takes the text of line n + 1, which is at index n; the cursor stays on line n, unlike
  // with DEL.
  expected[n - 1] += expected[n];
  expected.erase(expected.begin() + n);
  EXPECT_EQ(CursorLine(h.editor()), expected[n - 1]);
  ExpectSaved(h, expected);
}

TEST_F(Seams, ShiftRemoveOfTheWindowsLastLine) {
  Harness h;
  OpenAtSeam(h, false);
  const LineNumber n = h.editor().edit.lineNumber;
  h.Key("SHIFT REMOVE").Run();
  std::vector<std::string> expected = lines_;
  expected.erase(expected.begin() + (n - 1));
  // The line below moves up into the place of the removed one, so the cursor's line changes while
  // its number stays n.
  EXPECT_EQ(CursorLine(h.editor()), expected[n - 1]);
  EXPECT_EQ(h.editor().edit.lineNumber, n);
  if (auto mismatch = TextAreaMismatch(h.editor())) ADD_FAILURE() << *mismatch;
  ExpectSaved(h, expected);
}

TEST_F(Seams, ShiftComposeOfTheWindowsFirstLine) {
  Harness h;
  OpenAtSeam(h, true);
  const LineNumber n = h.editor().edit.lineNumber;
  h.Key("SHIFT COMPOSE").Run();
  std::vector<std::string> expected = lines_;
  // The line above is brought in from paged out text and changes places with line n, and the
  // cursor follows its own line up to n - 1.
  std::swap(expected[n - 2], expected[n - 1]);
  EXPECT_EQ(h.editor().edit.lineNumber, n - 1);
  ExpectSaved(h, expected);
}

TEST_F(Seams, F4WithTextInBothFilesLeavesOnlyWhatIsBeforeTheCursor) {
  Harness h;
  OpenAtSeam(h, true);
  Editor& e = h.editor();
  const LineNumber n = e.edit.lineNumber;
  // Two DOWN and three RIGHT put the cursor at column 4 of line n + 2. F4 keeps the character
  // under the cursor, so that line is left with its first four, "line", and everything below it
  // goes.
  h.Keys({"DOWN", "DOWN", "RIGHT", "RIGHT", "RIGHT", "F4"}).Run();
  // The cut has to reach the paged out text too: nothing may be left to read from the after file,
  // and the last record's link must say there is no next line, not that one is paged out.
  EXPECT_EQ(UnreadAfterBytes(e), "");
  EXPECT_EQ(e.text.nextLink(e.edit.curLine), kNoNext);
  std::vector<std::string> expected(lines_.begin(), lines_.begin() + (n + 2));
  expected.back().resize(4);
  // Whatever moves now finds nothing stale after the cursor.
  h.Keys({"SHIFT NEXT SCREEN", "SHIFT PREV SCREEN", "SHIFT NEXT SCREEN"}).Run();
  EXPECT_EQ(e.edit.lineNumber, n + 2);
  ExpectSaved(h, expected);
}

TEST_F(Seams, CtrlF4WithTextInBothFilesLeavesOnlyWhatIsFromTheCursor) {
  Harness h;
  OpenAtSeam(h, true);
  Editor& e = h.editor();
  const LineNumber n = e.edit.lineNumber;
  h.Keys({"DOWN", "DOWN", "RIGHT", "RIGHT", "CTRL F4"}).Run();
  EXPECT_EQ(e.temp.beforeLength, 0);
  EXPECT_EQ(e.edit.lineNumber, 1u);
  std::vector<std::string> expected(lines_.begin() + (n + 1), lines_.end());
  expected.front().erase(0, 2);
  EXPECT_EQ(CursorLine(e), expected.front());
  // Goes to the end and back to the beginning, which would bring up text from before the cut if
  // the before file still offered any.
  h.Keys({"SHIFT NEXT SCREEN", "SHIFT PREV SCREEN"}).Run();
  EXPECT_EQ(e.edit.lineNumber, 1u);
  EXPECT_EQ(e.text.prevLink(e.edit.curLine), kNoPrev);
  ExpectSaved(h, expected);
}

TEST_F(Seams, ShiftF4EmptiesEveryTemporaryFile) {
  Harness h;
  OpenAtSeam(h, true);
  Editor& e = h.editor();
  h.Key("SHIFT F4").Run();
  // Emptying the records in memory alone would not do: text left in a temporary file could be
  // paged in again or saved. Typing and saving afterwards shows that the empty text can still be
  // edited.
  EXPECT_EQ(e.temp.beforeLength, 0);
  EXPECT_EQ(FileBytes(e, e.temp.before()), "");
  EXPECT_EQ(FileBytes(e, e.temp.afterFile()), "");
  EXPECT_EQ(FileBytes(e, e.temp.spare()), "");
  h.Type("new").Run();
  ExpectSaved(h, {"new"});
}

}  // namespace
}  // namespace zek::testing
