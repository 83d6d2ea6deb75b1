// Every byte a line may hold takes one cell, and that cell is the same
// whether Redisplay laid the line out or the echo (DrawLineText, typing)
// sent it through the terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/charsets.h"
#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen_image.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/text_builder.h"
#include "text/file_form.h"

namespace zek::testing {
namespace {

// The bytes the line store holds as themselves in a line's text: all but the
// free byte, the record end, the end marker, Ctrl-Z, the line end mark, the
// deletion mark and the two bytes of the store's escapes.
bool Storable(std::uint8_t byte) {
  switch (byte) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x1A:
    case 0x85:
    case 0xC1:  // stands for 85h
    case 0xFE:  // begins an escape
    case 0xFF: return false;
    default: return true;
  }
}

// The text that shows `byte` in its last cell.
std::string WithByte(std::uint8_t byte) { return std::string(1, static_cast<char>(byte)); }

class TextCellsTest : public ::testing::Test {
 protected:
  void SetUp() override { h.Start(); }

  // Row `row` of the text area, 80 glyph codes.
  std::vector<std::uint8_t> Glyphs(int row) {
    std::vector<std::uint8_t> glyphs;
    for (int col = 1; col <= 80; ++col) glyphs.push_back(h.Glyph(row, col));
    return glyphs;
  }

  // Draws the screen's lines again as the echo does, row by row, from the
  // first byte in view, on cleared rows.
  void DrawRowsByEcho() {
    Editor& e = h.editor();
    Console& c = e.console;
    c.PutString(vt::kNormal);
    for (int row = 1; row <= 22; ++row) {
      c.MoveCursor(row, 1);
      c.PutString("\x1b[2K$");
    }
    Offset line = RecordOfLine(e, 1);
    for (int row = 1; row <= 22; ++row) {
      c.MoveCursor(row, 1);
      DrawLineText(e, e, line);
      const Offset next = e.text.nextLink(line);
      if (!IsNextRecord(next)) break;
      line = next;
    }
  }

  Harness h;
};

// What the chosen bytes look like, by the glyph code of their cell.
TEST_F(TextCellsTest, ControlsTabsAndBytesOfNoCharacterHaveTheirCells) {
  struct Case {
    std::uint8_t byte;
    std::uint8_t glyph;
    const char* what;
  };
  const Case cases[] = {
      {0x08, 0x02, "BS: checkerboard"},
      {0x0A, 0x06, "LF: LF symbol"},
      {0x0B, 0x0A, "VT: VT symbol"},
      {0x0C, 0x04, "FF: FF symbol"},
      {0x0D, 0x05, "CR: CR symbol"},
      {0x1B, 0x01, "ESC: diamond"},
      {0x04, 0x02, "another control: checkerboard"},
      {0x1F, 0x02, "another control: checkerboard"},
      {0x7F, 0x02, "DEL: checkerboard"},
      {0x09, ' ', "tab: blank"},
      {0x80, 0x80, "a C1 byte: itself"},
      {0x9F, 0x9F, "a C1 byte: itself"},
      {0xA4, 0xA4, "an empty DEC Multinational position: itself"},
      {0xE9, 0xE9, "DEC Multinational: itself"},
      {'q', 'q', "ASCII: itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextGlyph(c.byte), c.glyph);
  }
}

// The table of every storable byte: Redisplay's cell and the echo's cell
// agree, and the terminal never holds a C1 code but for a byte that is one.
TEST_F(TextCellsTest, EveryStorableByteShowsTheSameCellBothWays) {
  Editor& e = h.editor();
  // Each byte its own character, as an 8-bit text has it.
  e.form.encoding = TextEncoding::kEightBit;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    if (!Storable(byte)) continue;
    SCOPED_TRACE(b);
    const std::string text = "<" + WithByte(byte) + ">";
    SetLines(e, {text});
    Redisplay(e, e);
    const std::vector<std::uint8_t> redisplayed = Glyphs(1);
    DrawRowsByEcho();
    const std::vector<std::uint8_t> echoed = Glyphs(1);
    EXPECT_EQ(echoed, redisplayed);
    // The byte's own cells: one, or a tab's seven from column 2 to its stop.
    const int col = byte == '\t' ? 8 : 2;
    EXPECT_EQ(redisplayed[col - 1], TextGlyph(byte));
    EXPECT_EQ(redisplayed[col], '>');  // no more
    for (std::uint8_t glyph : echoed) {
      if (glyph >= 0x80 && glyph < 0xA0) {
        EXPECT_EQ(glyph, byte) << "a C1 code in the row";
      }
    }
  }
}

// The echo of typing goes through the same path: a C1 byte typed in insert
// mode pushes the row right like any character, and in the last column with
// wrap off it stays there.
TEST_F(TextCellsTest, C1EchoActsLikeAnyCharacter) {
  Editor& e = h.editor();
  Console& c = e.console;
  c.MoveCursor(3, 1);
  c.PutString("abc$");
  c.MoveCursor(3, 2);
  c.PutString(vt::kInsertOn);
  EchoTextByte(e, 0x81);
  c.PutString(vt::kInsertOff);
  EXPECT_EQ(h.Glyph(3, 1), 'a');
  EXPECT_EQ(h.Glyph(3, 2), 0x81);
  EXPECT_EQ(h.Glyph(3, 3), 'b');
  EXPECT_EQ(h.Glyph(3, 4), 'c');
  EXPECT_EQ(h.CursorCol(), 3);

  c.MoveCursor(4, 80);
  EchoTextByte(e, 0x82);
  EchoTextByte(e, 0x83);
  EXPECT_EQ(h.Glyph(4, 80), 0x83);
  EXPECT_EQ(h.CursorRow(), 4);
  EXPECT_EQ(h.CursorCol(), 80);
  EXPECT_EQ(h.RowTrimmed(5), "");
}

// A UTF-8 line reaches the host as its characters, a wide one once for its
// two cells, whether Redisplay laid the line out or DrawLineText sent it.
TEST_F(TextCellsTest, HostShowsTheCharactersOfALine) {
  Editor& e = h.editor();
  const std::string line =
      "caf\xC3\xA9 \xE2\x82\xAC\xE4\xB8\xAD\xD1\xC1!";  // café €中х!, х stored D1h C1h
  const std::string expected = "caf\xC3\xA9 \xE2\x82\xAC\xE4\xB8\xAD\xD1\x85!";
  SetLines(e, {line});
  Redisplay(e, e);
  EXPECT_EQ(h.RowTrimmed(1), "caf\u00e9 \u20ac\u4e2d\u0445!");
  const std::size_t before = h.hostBytes().size();
  e.console.Flush();
  EXPECT_NE(h.hostBytes().find(expected, before), std::string::npos);

  e.console.PutString("\x1b[1;1f\x1b[2K$");
  e.console.Flush();
  e.console.MoveCursor(1, 1);
  DrawLineText(e, e, RecordOfLine(e, 1));
  const std::size_t echoed = h.hostBytes().size();
  e.console.Flush();
  EXPECT_NE(h.hostBytes().find(expected, echoed), std::string::npos);
}

// A character wider than a cell of two columns (two leading jamo, an emoji
// with a skin tone, four columns each as the terminal draws them) shows a
// stand-in in each of its columns, both ways: sent as itself it would take
// four columns on the terminal while the console counts the two of its cell,
// and the rest of the row would move.
TEST_F(TextCellsTest, ACharacterWiderThanACellShowsAStandInInEachColumn) {
  struct Case {
    const char* what;
    std::string character;
    std::string shown;
  };
  const Case cases[] = {
      {"two leading jamo", "\xE1\x84\x80\xE1\x84\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"an emoji with a skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a CJK character, two columns", "\xE4\xB8\xAD", "\xE4\xB8\xAD"},
  };
  Editor& e = h.editor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLines(e, {"<" + c.character + ">"});
    Redisplay(e, e);
    EXPECT_EQ(h.RowTrimmed(1), "<" + c.shown + ">");
    const std::vector<std::uint8_t> redisplayed = Glyphs(1);
    DrawRowsByEcho();
    EXPECT_EQ(h.RowTrimmed(1), "<" + c.shown + ">");
    EXPECT_EQ(Glyphs(1), redisplayed);
  }
}

// Random lines of every storable byte (tabs, 8-bit bytes, controls, UTF-8
// characters and the store's escapes) at random view offsets, in both
// modes: the rows Redisplay stores are the rows DrawLineText draws.
class TextCellsPropertyTest : public TextCellsTest,
                              public ::testing::WithParamInterface<unsigned> {};

TEST_P(TextCellsPropertyTest, RedisplayRowsEqualDrawnRows) {
  const unsigned seed = GetParam();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> bytes;
  for (int b = 0; b < 256; ++b) {
    if (Storable(static_cast<std::uint8_t>(b))) bytes.push_back(static_cast<std::uint8_t>(b));
  }
  Editor& e = h.editor();
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> lines;
    const int count = 1 + static_cast<int>(rng() % 30);
    for (int n = 0; n < count; ++n) {
      std::string line;
      const int length = static_cast<int>(rng() % 160);
      while (static_cast<int>(line.size()) < length) {
        if (rng() % 8 == 0) {
          line += '\x09';
        } else if (rng() % 6 == 0) {
          static const char* const kStored[] = {"\xE4\xB8\xAD",
                                                "\xD1\xC1",
                                                "\xFE@",
                                                "\xFE"
                                                "D",
                                                "e\xCC\x81",
                                                "\xF0\x9F\x98\x80"};
          line += kStored[rng() % std::size(kStored)];
        } else {
          line += static_cast<char>(bytes[rng() % bytes.size()]);
        }
      }
      lines.push_back(line);
    }
    SetLines(e, lines);
    e.form.encoding = round % 2 == 0 ? TextEncoding::kUtf8 : TextEncoding::kEightBit;
    e.edit.hOffset = static_cast<std::uint16_t>(1 + 30 * (rng() % 3));
    Redisplay(e, e);
    std::vector<std::vector<std::uint8_t>> redisplayed;
    for (int row = 1; row <= 22; ++row) redisplayed.push_back(Glyphs(row));
    DrawRowsByEcho();
    for (int row = 1; row <= 22; ++row) {
      ASSERT_EQ(Glyphs(row), redisplayed[row - 1]) << "round " << round << ", row " << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TextCellsPropertyTest, ::testing::Values(1u, 7u, 42u, 2026u));

}  // namespace
}  // namespace zek::testing
