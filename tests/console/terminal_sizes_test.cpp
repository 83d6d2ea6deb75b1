// The emulator at every size the console may have: its region, its line and
// character operations, its cursor limits and wrap reach the screen's own
// edges, and a resize keeps what fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/attributes.h"
#include "console/screen_geometry.h"
#include "console/terminal.h"

namespace zek {
namespace {

using Kind = LineOp::Kind;

const ScreenGeometry kSizes[] = {ScreenGeometry::Classic(), ScreenGeometry(100, 30),
                                 ScreenGeometry(200, 60), ScreenGeometry(500, 200)};

std::string Name(const ScreenGeometry& g) {
  return std::to_string(g.columns()) + "x" + std::to_string(g.rows());
}

// CUP to a 1-based row and column.
std::string At(int row, int col) {
  return "\e[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

// "\e[1;Nr": the editor's region, its text area.
std::string TextRegion(const ScreenGeometry& g) {
  return "\e[1;" + std::to_string(g.textRows()) + "r";
}

// "r007" for row 7 (0-based): every row's start differs.
std::string LabelText(int row) {
  std::string digits = std::to_string(row);
  return "r" + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
}

// Each row labelled in its first cells and marked with a "Z" in its last.
void Label(Terminal& t) {
  const ScreenGeometry& g = t.geometry();
  for (int row = 0; row < g.rows(); ++row) {
    const std::string text = LabelText(row);
    for (int col = 0; col < 4; ++col) t.SetGlyph(row, col, static_cast<std::uint8_t>(text[col]));
    t.SetGlyph(row, g.columns() - 1, 'Z');
  }
}

std::string Start(const Terminal& t, int row) { return t.RowText(row).substr(0, 4); }

TEST(TerminalSizesTest, ScrollingRegionReachesTheLastRow) {
  for (const ScreenGeometry& g : kSizes) {
    SCOPED_TRACE(Name(g));
    const int last = g.rows() - 1;
    {
      Terminal t(g);
      EXPECT_EQ(t.scrollTop(), 0);
      EXPECT_EQ(t.scrollBottom(), last);
      Label(t);
      t.Put(At(g.rows(), 1) + "\n");  // a line feed on the last row scrolls the screen
      EXPECT_EQ(Start(t, 0), LabelText(1));
      EXPECT_EQ(Start(t, last - 1), LabelText(last));
      EXPECT_EQ(t.RowText(last), std::string(g.columns(), ' '));
      EXPECT_EQ(t.TakeChanges().ops, (std::vector<LineOp>{{Kind::kScrollUp, 0, last, 0, 1}}));
    }
    {
      // The editor's region: the text area scrolls, the rule and the status row stay.
      Terminal t(g);
      Label(t);
      t.Put("\e[?7l" + TextRegion(g));
      EXPECT_EQ(t.scrollBottom(), g.textRows() - 1);
      t.TakeChanges();
      t.Put(At(g.textRows(), 5) + "\x85");
      EXPECT_EQ(Start(t, 0), LabelText(1));
      EXPECT_EQ(Start(t, g.textRows() - 2), LabelText(g.textRows() - 1));
      EXPECT_EQ(Start(t, g.textRows() - 1), "    ");
      EXPECT_EQ(Start(t, g.ruleRow() - 1), LabelText(g.ruleRow() - 1));
      EXPECT_EQ(Start(t, g.statusRow() - 1), LabelText(g.statusRow() - 1));
      EXPECT_EQ(t.cursorRow(), g.textRows() - 1);
      EXPECT_EQ(t.TakeChanges().ops,
                (std::vector<LineOp>{{Kind::kScrollUp, 0, g.textRows() - 1, 0, 1}}));
      // Below the region NEL stays on the last row.
      t.Put(At(g.rows(), 1) + "\x85");
      EXPECT_EQ(t.cursorRow(), last);
      EXPECT_TRUE(t.TakeChanges().ops.empty());
      // A region past the screen ends at its last row.
      t.Put("\e[2;9999r");
      EXPECT_EQ(t.scrollTop(), 1);
      EXPECT_EQ(t.scrollBottom(), last);
    }
  }
}

TEST(TerminalSizesTest, LinesInsertedAndDeletedMoveTheRegionToItsBottom) {
  for (const ScreenGeometry& g : kSizes) {
    SCOPED_TRACE(Name(g));
    const int bottom = g.textRows() - 1;
    Terminal t(g);
    Label(t);
    t.Put(TextRegion(g));
    t.TakeChanges();
    t.Put(At(3, 7) + "\e[2L");
    EXPECT_EQ(Start(t, 1), LabelText(1));
    EXPECT_EQ(Start(t, 2), "    ");
    EXPECT_EQ(Start(t, 4), LabelText(2));
    EXPECT_EQ(Start(t, bottom), LabelText(bottom - 2));
    EXPECT_EQ(Start(t, bottom + 1), LabelText(bottom + 1));  // the rule stays
    t.Put("\e[2M");
    EXPECT_EQ(Start(t, 2), LabelText(2));
    EXPECT_EQ(Start(t, bottom - 1), "    ");
    EXPECT_EQ(Start(t, bottom), "    ");
    EXPECT_EQ(t.TakeChanges().ops, (std::vector<LineOp>{{Kind::kScrollDown, 2, bottom, 0, 2},
                                                        {Kind::kScrollUp, 2, bottom, 0, 2}}));
    // Far more than the region: the whole rest of it.
    t.Put(At(2, 1) + "\e[9999L");
    EXPECT_EQ(t.TakeChanges().ops,
              (std::vector<LineOp>{{Kind::kScrollDown, 1, bottom, 0, bottom}}));
  }
}

TEST(TerminalSizesTest, CharactersInsertedAndDeletedAtTheLastColumn) {
  for (const ScreenGeometry& g : kSizes) {
    SCOPED_TRACE(Name(g));
    const int lastCol = g.columns() - 1;
    Terminal t(g);
    Label(t);
    t.SetGlyph(0, lastCol - 1, 'Y');
    t.TakeChanges();
    // At the last column: the cell itself is pushed out, or taken.
    t.Put(At(1, g.lastColumn()) + "\e[5@");
    EXPECT_EQ(t.At(0, lastCol).glyph, 0);
    EXPECT_EQ(t.At(0, lastCol - 1).glyph, 'Y');
    t.Put(At(2, g.lastColumn()) + "\e[9999P");
    EXPECT_EQ(t.At(1, lastCol).glyph, 0);
    EXPECT_EQ(t.TakeChanges().ops, (std::vector<LineOp>{{Kind::kInsertChars, 0, 0, lastCol, 1},
                                                        {Kind::kDeleteChars, 1, 1, lastCol, 1}}));
    // One before it: the last cell moves on and out, or comes in.
    t.Put(At(3, g.lastColumn() - 1) + "\e[@");
    EXPECT_EQ(t.At(2, lastCol).glyph, 0);
    t.Put(At(4, g.columns() - 1) + "\e[P");
    EXPECT_EQ(t.At(3, lastCol - 1).glyph, 'Z');
    EXPECT_EQ(t.At(3, lastCol).glyph, 0);
    // Typing in insert mode loses the row's last cell.
    t.Put(At(5, 1) + "\e[4hab\e[4l");
    EXPECT_EQ(Start(t, 4), "abr0");
    EXPECT_EQ(t.At(4, lastCol).glyph, 0);
    EXPECT_EQ(t.At(4, lastCol - 1).glyph, 0);
  }
}

TEST(TerminalSizesTest, CursorAndWrapStopAtTheScreensEdges) {
  for (const ScreenGeometry& g : kSizes) {
    SCOPED_TRACE(Name(g));
    const int lastRow = g.rows() - 1;
    const int lastCol = g.columns() - 1;
    Terminal t(g);
    t.Put("\e[9999;9999H");
    EXPECT_EQ(t.cursorRow(), lastRow);
    EXPECT_EQ(t.cursorCol(), lastCol);
    t.Put("\e[H\e[9999C\e[9999B");
    EXPECT_EQ(t.cursorRow(), lastRow);
    EXPECT_EQ(t.cursorCol(), lastCol);
    t.Put("\e[9999A\e[9999D");
    EXPECT_EQ(t.cursorRow(), 0);
    EXPECT_EQ(t.cursorCol(), 0);

    // The tab stops go every eight columns to the end; past the last stop
    // a tab goes to the last column.
    t.Put("\t");
    EXPECT_EQ(t.cursorCol(), 8);
    t.Put(At(1, g.lastColumn() - 2) + "\t");
    EXPECT_EQ(t.cursorCol(), lastCol);

    // Auto-wrap on: the cursor waits at the last column, the next character wraps.
    t.Put(At(2, g.lastColumn()) + "AB");
    EXPECT_EQ(t.At(1, lastCol).glyph, 'A');
    EXPECT_EQ(t.At(2, 0).glyph, 'B');
    EXPECT_EQ(t.cursorRow(), 2);
    EXPECT_EQ(t.cursorCol(), 1);
    // Wrapping on the last row scrolls the screen.
    t.Put(At(g.rows(), g.lastColumn()) + "CD");
    EXPECT_EQ(t.At(lastRow - 1, lastCol).glyph, 'C');
    EXPECT_EQ(t.At(lastRow, 0).glyph, 'D');
    // Auto-wrap off: the last column is written again.
    t.Put("\e[?7l" + At(5, g.lastColumn() - 1) + "EFG");
    EXPECT_EQ(t.At(4, lastCol - 1).glyph, 'E');
    EXPECT_EQ(t.At(4, lastCol).glyph, 'G');
    EXPECT_EQ(t.At(5, 0).glyph, 0);
    EXPECT_EQ(t.cursorCol(), lastCol);

    // A double-size line ends at half the screen's width and loses its right half.
    t.Put(At(7, g.lastColumn()) + "\e[?7hX" + At(7, 1) + "\e#6\e[9999C");
    EXPECT_EQ(t.cursorCol(), g.columns() / 2 - 1);
    EXPECT_EQ(t.At(6, lastCol).glyph, 0);

    // Direct writes and reads outside the screen do nothing.
    t.SetGlyph(g.rows(), 0, 'Q');
    t.SetGlyph(0, g.columns(), 'Q');
    t.SetAttr(-1, -1, 0x0F);
    EXPECT_EQ(t.At(g.rows(), 0), Cell{});
    EXPECT_EQ(t.At(0, g.columns()), Cell{});
    EXPECT_EQ(t.At(-1, 5), Cell{});
    EXPECT_EQ(t.lineSize(g.rows()), LineSize::kSingle);
  }
}

// Every size to every other, larger and smaller: what fits stays where it
// was, the rest is blank, and the terminal works at its new size at once.
TEST(TerminalSizesTest, ResizeKeepsWhatFits) {
  for (const ScreenGeometry& from : kSizes) {
    for (const ScreenGeometry& to : kSizes) {
      SCOPED_TRACE(Name(from) + " to " + Name(to));
      Terminal t(from);
      t.Put(At(5, 1) + "\e[L\a\a");  // an operation logged, and bells
      Label(t);
      t.Put(TextRegion(from) + "\e[?7l\e[4h\e[7m" + At(3, 1) + "\e#6");
      t.Put(At(2, 2) + "\e7" + At(from.rows(), from.lastColumn()));
      t.Resize(to);
      EXPECT_EQ(t.geometry(), to);

      const int keptRows = std::min(from.rows(), to.rows());
      for (int row = 0; row < to.rows(); ++row) {
        EXPECT_EQ(Start(t, row), row < keptRows ? LabelText(row) : "    ") << row;
        const bool marked = row < keptRows && from.columns() <= to.columns() && row != 2;
        EXPECT_EQ(t.At(row, from.columns() - 1).glyph == 'Z', marked) << row;
        EXPECT_EQ(t.At(row, to.columns() - 1).glyph == 'Z',
                  row < keptRows && from.columns() == to.columns() && row != 2)
            << row;
      }
      EXPECT_EQ(t.lineSize(2), LineSize::kDoubleWidth);
      EXPECT_EQ(t.lineSize(3), LineSize::kSingle);

      // The cursor onto the new screen, the region the whole of it, the
      // modes as they were; the bells are still to ring, the operations gone.
      EXPECT_EQ(t.cursorRow(), std::min(from.rows(), to.rows()) - 1);
      EXPECT_EQ(t.cursorCol(), std::min(from.columns(), to.columns()) - 1);
      EXPECT_EQ(t.scrollTop(), 0);
      EXPECT_EQ(t.scrollBottom(), from == to ? from.textRows() - 1 : to.rows() - 1);
      EXPECT_FALSE(t.autoWrap());
      EXPECT_TRUE(t.insertMode());
      EXPECT_EQ(t.rendition(), kAttrReverse);
      const Terminal::Changes changes = t.TakeChanges();
      EXPECT_EQ(changes.bells, 2);
      EXPECT_EQ(changes.ops.empty(), from != to);

      // It works at the new size: the far corner, the region, the tabs.
      t.Put("\e[4l\e[m\e[?7h\e[9999;9999HX");
      EXPECT_EQ(t.At(to.rows() - 1, to.columns() - 1).glyph, 'X');
      t.Put(At(1, 81) + "\t");
      EXPECT_EQ(t.cursorCol(), std::min(88, to.columns() - 1));
      const int lastStop = (to.columns() - 1) / 8 * 8;
      t.Put(At(1, lastStop + 1) + "\t");
      EXPECT_EQ(t.cursorCol(), to.columns() - 1);
      t.Put("\e8");
      EXPECT_EQ(t.cursorRow(), 1);
      EXPECT_EQ(t.cursorCol(), 1);
    }
  }
}

TEST(TerminalSizesTest, ResetKeepsTheSize) {
  Terminal t(ScreenGeometry(200, 60));
  t.Put("\e[1;58r\ec");
  EXPECT_EQ(t.geometry(), ScreenGeometry(200, 60));
  EXPECT_EQ(t.scrollBottom(), 59);
  t.Put("\e#8");
  EXPECT_EQ(t.At(59, 199).glyph, 'E');
}

}  // namespace
}  // namespace zek
