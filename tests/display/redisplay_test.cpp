// The text area rebuilt from the records: glyphs, the view offset, and the
// block's reverse cells.
#include "display/redisplay.h"

#include <gtest/gtest.h>

#include "console/attributes.h"
#include "console/charsets.h"
#include "display/message_area.h"
#include "display/screen_image.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/text_builder.h"

namespace zek::testing {
namespace {

// Each test gets its own started editor, sets the records, marks and cursor fields directly, and
// calls Redisplay. It then reads the cells back from the harness's terminal, with rows and columns
// counted from 1.
class RedisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { h.Start(); }

  // hOffset is the text column shown in screen column 1, so 1 means an unscrolled view and 31
  // hides the first thirty columns.
  void Show(const std::vector<std::string>& lines, int hOffset = 1) {
    SetLines(h.editor(), lines);
    h.editor().edit.hOffset = static_cast<std::uint16_t>(hOffset);
    Redisplay(h.editor(), h.editor());
  }

  // The reverse cells of a row as a string of '#' and '.'.
  std::string ReverseCells(int row, int cols = 12) {
    std::string out;
    for (int col = 1; col <= cols; ++col) out += AttrReverse(h.Attr(row, col)) ? '#' : '.';
    return out;
  }

  Harness h;
};

TEST_F(RedisplayTest, ControlCharactersShowAsSymbols) {
  Show(
      {"a\x1b"
       "b\x08"
       "c\x0a"
       "d\x0c"
       "e"});
  EXPECT_EQ(h.RowTrimmed(1), "a\u25c6b\u2592c\u240ad\u240ce");
  EXPECT_EQ(h.Glyph(1, 2), 0x01);
  EXPECT_EQ(h.Glyph(1, 4), 0x02);
  EXPECT_EQ(h.Glyph(1, 6), 0x06);
  EXPECT_EQ(h.Glyph(1, 8), 0x04);
}

// A typed character's echo and the redisplayed line come from one table, so
// the terminal shows the same glyph for every byte a line can hold.
TEST_F(RedisplayTest, EchoAndRedisplayShowEveryStorableByteAlike) {
  // The counter is an int because an eight-bit one would wrap from 255 to 0 and the loop would
  // never end.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const bool storable =
        (byte >= 0x20 && byte < 0x7F) || (byte >= 0xA0 && byte <= 0xFD) || TextSymbolFor(byte);
    if (!storable) continue;
    SCOPED_TRACE(b);
    // Back to the same cell before each echo, since that is the cell read below.
    h.editor().console.MoveCursor(1, 1);
    EchoTextByte(h.editor(), byte);
    EXPECT_EQ(h.Glyph(1, 1), TextGlyph(byte));
  }
}

TEST_F(RedisplayTest, ExtendedCharactersShowAsThemselves) {
  Show({"caf\xc3\xa9 \xc3\x86"});
  EXPECT_EQ(h.RowTrimmed(1), "caf\u00e9 \u00c6");
}

// In a UTF-8 text every character shows as itself (a wide one in two
// cells; "х" is stored D1h C1h), a byte of no character as the stand-in; an
// 8-bit text's bytes are themselves.
TEST_F(RedisplayTest, CharactersOfEveryScriptShowAsThemselves) {
  // The byte E9h opens a three-byte character, but d follows it, so it belongs to no character
  // here. In the 8-bit text below the same byte is é.
  Show(
      {"a\xe4\xb8\xad"
       "b\xd1\xc1"
       "c\xe9"
       "d"});
  EXPECT_EQ(h.RowTrimmed(1), "a\u4e2db\u0445c\ufffdd");
  // The encoding is changed before the second Show, because the redisplay inside it decides how
  // the bytes are read.
  h.editor().form.encoding = TextEncoding::kEightBit;
  Show({"caf\xe9 \xc6"});
  EXPECT_EQ(h.RowTrimmed(1), "caf\u00e9 \u00c6");
}

TEST_F(RedisplayTest, ViewOffsetCutsTheLines) {
  std::string line31(30, 'x');
  line31 += 'Z';
  const std::string line100 = Letters(100);
  // With the view starting at column 31, the 20-column line ends before it, the Z in column 31
  // lands in column 1, and the 100-column line shows its last 70 characters, those from index 30
  // on.
  Show({std::string(20, 'y'), line31, line100, ""}, 31);
  EXPECT_EQ(h.RowTrimmed(1), "");
  EXPECT_EQ(h.RowTrimmed(2), "Z");
  EXPECT_EQ(h.RowTrimmed(3), line100.substr(30, 70));
  EXPECT_EQ(h.RowTrimmed(4), "");
}

TEST_F(RedisplayTest, LongLinesStopAtColumnEighty) {
  std::string line(200, 'q');
  line[79] = 'E';
  line[80] = 'F';
  Show({line});
  // Index 79 is column 80, the last cell of the row. The F after it must be cut off, not wrapped
  // onto row 2.
  EXPECT_EQ(h.Row(1).substr(79, 1), "E");
  EXPECT_EQ(h.RowTrimmed(2), "");
}

TEST_F(RedisplayTest, EmptyLastLineAndRowsBelowStayEmpty) {
  Show({"one", "two", ""});
  EXPECT_EQ(h.RowTrimmed(1), "one");
  EXPECT_EQ(h.RowTrimmed(2), "two");
  for (int row = 3; row <= 22; ++row) EXPECT_EQ(h.RowTrimmed(row), "");
  EXPECT_EQ(h.RowTrimmed(23).empty(), false);  // the rule is not touched
}

TEST_F(RedisplayTest, TopLineFollowsTheCursorRow) {
  SetLines(h.editor(), NumberedLines(40));
  h.editor().edit.curLine = RecordOfLine(h.editor(), 15);
  h.editor().edit.lineNumber = 15;
  h.editor().edit.cursorRow = 5;
  Redisplay(h.editor(), h.editor());
  EXPECT_EQ(h.RowTrimmed(1), "line 11");
  EXPECT_EQ(h.RowTrimmed(22), "line 32");
}

// The position is set before Show, so a redisplay that left the cursor where its last output ended
// would fail here.
TEST_F(RedisplayTest, DoesNotMoveTheCursor) {
  h.editor().console.MoveCursor(7, 9);
  Show({"abc"});
  EXPECT_EQ(h.CursorRow(), 7);
  EXPECT_EQ(h.CursorCol(), 9);
}

TEST_F(RedisplayTest, BlockCellsOnBeginMiddleAndEndLines) {
  SetLines(h.editor(), {"abcdef", "ghi", "", "jklmno", "after"});
  SetBlock(h.editor(), 1, 3, 4, 3);
  Redisplay(h.editor(), h.editor());
  EXPECT_EQ(ReverseCells(1), "..####......");
  EXPECT_EQ(ReverseCells(2), "###.........");
  EXPECT_EQ(ReverseCells(3), "#...........");  // an empty line in the block
  EXPECT_EQ(ReverseCells(4), "###.........");
  EXPECT_EQ(ReverseCells(5), "............");
  EXPECT_FALSE(h.editor().block.reverseOn);  // the cursor stands before the block
}

TEST_F(RedisplayTest, OneLineBlockAndTheCursorInside) {
  SetLines(h.editor(), {"abcdef"});
  SetBlock(h.editor(), 1, 2, 1, 4);
  h.editor().edit.curCol = 6;
  Redisplay(h.editor(), h.editor());
  EXPECT_EQ(ReverseCells(1), ".###........");
  EXPECT_TRUE(h.editor().block.reverseOn);
  // The editor's flag and the terminal's current rendition are both checked, since the redisplay
  // has to leave the two in agreement.
  EXPECT_TRUE(AttrReverse(h.terminal().rendition()));
}

TEST_F(RedisplayTest, BlockBeginningOnRowTwentyTwo) {
  std::vector<std::string> lines(30, "text");
  SetLines(h.editor(), lines);
  SetBlock(h.editor(), 22, 1, 25, 4);
  Redisplay(h.editor(), h.editor());
  EXPECT_EQ(ReverseCells(21, 5), ".....");
  EXPECT_EQ(ReverseCells(22, 5), "####.");
}

TEST_F(RedisplayTest, BlockRunningThroughRowOne) {
  std::vector<std::string> lines(40, "text");
  SetLines(h.editor(), lines);
  SetBlock(h.editor(), 2, 1, 12, 2);
  h.editor().edit.curLine = RecordOfLine(h.editor(), 20);
  h.editor().edit.cursorRow = 11;  // row 1 shows line 10
  Redisplay(h.editor(), h.editor());
  EXPECT_EQ(ReverseCells(1, 5), "####.");
  EXPECT_EQ(ReverseCells(3, 5), "##...");
  EXPECT_EQ(ReverseCells(4, 5), ".....");
  EXPECT_FALSE(h.editor().block.reverseOn);
}

TEST_F(RedisplayTest, BlockEndingAboveTheScreenDrawsNothing) {
  std::vector<std::string> lines(40, "text");
  SetLines(h.editor(), lines);
  SetBlock(h.editor(), 2, 1, 5, 2);
  h.editor().edit.curLine = RecordOfLine(h.editor(), 20);
  h.editor().edit.cursorRow = 1;
  Redisplay(h.editor(), h.editor());
  for (int row = 1; row <= 22; ++row) EXPECT_EQ(ReverseCells(row, 5), ".....");
}

TEST_F(RedisplayTest, ScrolledViewStillHighlightsBeginAndMiddleLines) {
  std::string longLine(60, 'w');
  SetLines(h.editor(), {longLine, longLine, "short"});
  SetBlock(h.editor(), 1, 1, 3, 2);
  h.editor().edit.hOffset = 31;
  Redisplay(h.editor(), h.editor());
  // Of the 60 columns, 31 to 60 are in view, which makes 30 reverse cells; the two after them lie
  // past the text.
  EXPECT_EQ(ReverseCells(1, 32), std::string(30, '#') + "..");
  EXPECT_EQ(ReverseCells(2, 32), std::string(30, '#') + "..");
  EXPECT_EQ(ReverseCells(3, 5), ".....");  // "short" does not reach the view
}

// The single cell that marks an empty line stands for column 1, so it must vanish when the view
// starts at column 31, not move to the left edge.
TEST_F(RedisplayTest, EmptyLineInBlockGetsNoCellWhenScrolled) {
  SetLines(h.editor(), {"abc", "", "def"});
  SetBlock(h.editor(), 1, 1, 3, 3);
  h.editor().edit.hOffset = 31;
  Redisplay(h.editor(), h.editor());
  EXPECT_EQ(ReverseCells(2, 3), "...");
}

TEST_F(RedisplayTest, CursorOnEmptyBlockLineSetsReverse) {
  SetLines(h.editor(), {"abc", "", "def"});
  SetBlock(h.editor(), 1, 1, 3, 3);
  h.editor().edit.curLine = RecordOfLine(h.editor(), 2);
  h.editor().edit.cursorRow = 2;
  Redisplay(h.editor(), h.editor());
  EXPECT_TRUE(h.editor().block.reverseOn);
  EXPECT_EQ(ReverseCells(2, 3), "#..");
}

TEST_F(RedisplayTest, WithoutBothMarksAttributesAreLeftAlone) {
  SetLines(h.editor(), {"abc"});
  // SetAttr counts from 0 and Attr from 1, so both name the top left cell. It is set on the
  // terminal directly, and with only the begin marked the redisplay must neither clear nor repaint
  // it.
  h.terminal().SetAttr(0, 0, kAttrReverse);
  h.editor().block.blockBegun = true;
  Redisplay(h.editor(), h.editor());
  EXPECT_EQ(h.Attr(1, 1), kAttrReverse);
}

TEST_F(RedisplayTest, MarkEmptyBlockLineShowsOneCellWithoutMoving) {
  SetLines(h.editor(), {""});
  // The flag and the terminal's rendition are turned on together, as they would be with the cursor
  // inside a block. The cursor then goes to column 1, and must still be there after the cell is
  // marked.
  h.editor().block.reverseOn = true;
  h.editor().console.PutString("\x1b[7m$");
  h.editor().console.MoveCursor(1, 1);
  MarkEmptyBlockLine(h.editor(), h.editor());
  EXPECT_EQ(h.CursorCol(), 1);
  EXPECT_TRUE(AttrReverse(h.Attr(1, 1)));
}

}  // namespace
}  // namespace zek::testing
