// The text area at every size: on a host of H rows the text takes rows 1 to
// H - 2, the rule row H - 1 and the status row H. Each move and edit that
// depends on the screen's height is run at 80 x 24, 100 x 30 and 132 x 43
// and checked against the cells it should leave and against a fresh
// redisplay of the same state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "blocks/block_view.h"
#include "console/attributes.h"
#include "display/redisplay.h"
#include "harness/harness.h"
#include "harness/screen_check.h"

namespace zek::testing {
namespace {

constexpr int kFileLines = 300;

std::string NumberedLines() {
  std::string file;
  for (int n = 1; n <= kFileLines; ++n) file += "L" + std::to_string(n) + "\r\n";
  return file;
}

std::string LineName(int n) { return "L" + std::to_string(n); }

struct Size {
  int columns;
  int rows;
};

// What a case expects, from the screen's text rows T and middle row M.
struct Expected {
  int cursorRow;
  int lineNumber;
  int topLine;      // the line on row 1
  int removed = 0;  // lines taken out above the bottom row
};

struct GeometryCase {
  const char* name;
  std::vector<std::string_view> keys;
  std::function<Expected(int textRows, int middleRow)> expected;
  bool blockOnBottomRow = false;
};

const GeometryCase kCases[] = {
    {"DOWN from the last text row scrolls one line in",
     {"SHIFT DOWN", "DOWN"},
     [](int t, int) {
       return Expected{t, t + 1, 2};
     }},
    {"UP from row 1 scrolls one line in above",
     {"NEXT SCREEN", "UP"},
     [](int t, int) {
       return Expected{1, t, t};
     }},
    {"NEXT SCREEN moves a screen of text rows",
     {"NEXT SCREEN", "NEXT SCREEN"},
     [](int t, int) {
       return Expected{1, 1 + 2 * t, 1 + 2 * t};
     }},
    {"PREV SCREEN moves back a screen of text rows",
     {"NEXT SCREEN", "NEXT SCREEN", "DOWN", "PREV SCREEN"},
     [](int t, int) {
       return Expected{2, 2 + t, 1 + t};
     }},
    {"SHIFT DOWN goes to the last text row",
     {"DOWN", "SHIFT DOWN"},
     [](int t, int) {
       return Expected{t, t, 1};
     }},
    {"SHIFT UP goes to row 1",
     {"NEXT SCREEN", "SHIFT DOWN", "SHIFT UP"},
     [](int t, int) {
       return Expected{1, 1 + t, 1 + t};
     }},
    {"FIND puts the found line on the middle row",
     {"FIND", "L", "2", "0", "0", "RETURN"},
     [](int, int m) {
       return Expected{m, 200, 200 - (m - 1)};
     }},
    {"SHIFT NEXT SCREEN puts the last line above the middle",
     {"SHIFT NEXT SCREEN"},
     [](int, int m) {
       return Expected{m - 1, kFileLines + 1, kFileLines + 1 - (m - 2)};
     }},
    {"SHIFT REMOVE refills the bottom row",
     {"DOWN", "SHIFT REMOVE"},
     [](int, int) {
       return Expected{2, 2, 1, 1};
     }},
    {"the block is highlighted on the bottom row",
     {"SHIFT DOWN", "RIGHT", "SELECT", "RIGHT", "CTRL SELECT", "UP"},
     [](int t, int) {
       return Expected{t - 1, t - 1, 1};
     },
     true},
};

const Size kSizes[] = {{80, 24}, {100, 30}, {132, 43}};

// The text rows' glyphs and attributes as they stand.
std::vector<std::vector<std::pair<int, int>>> TextCells(Harness& h) {
  std::vector<std::vector<std::pair<int, int>>> rows;
  for (int row = 1; row <= h.geometry().textRows(); ++row) {
    std::vector<std::pair<int, int>> cells;
    for (int col = 1; col <= h.geometry().columns(); ++col)
      cells.emplace_back(h.Glyph(row, col), h.Attr(row, col));
    rows.push_back(std::move(cells));
  }
  return rows;
}

TEST(ScreenSize, EveryMoveUsesAllTheTextRows) {
  for (const Size& size : kSizes) {
    for (const GeometryCase& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.columns) + "x" +
                   std::to_string(size.rows));
      Harness h;
      h.HostSize(size.columns, size.rows);
      h.WriteFile("F.TXT", NumberedLines());
      h.Keys(c.keys);
      h.Start("F.TXT");
      ASSERT_FALSE(h.ended());
      const ScreenGeometry& g = h.geometry();
      ASSERT_EQ(g.rows(), size.rows);
      ASSERT_EQ(g.textRows(), size.rows - 2);
      const Expected want = c.expected(g.textRows(), g.middleRow());
      const EditState& e = h.editor().edit;
      EXPECT_EQ(e.cursorRow, want.cursorRow);
      EXPECT_EQ(e.lineNumber, static_cast<LineNumber>(want.lineNumber));
      EXPECT_EQ(h.CursorRow(), want.cursorRow);
      // Row 1 and the bottom text row show the lines they should.
      EXPECT_EQ(h.RowTrimmed(1), want.topLine <= kFileLines ? LineName(want.topLine) : "");
      const int bottomLine = want.topLine + g.textRows() - 1 + want.removed;
      EXPECT_EQ(h.RowTrimmed(g.textRows()), bottomLine <= kFileLines ? LineName(bottomLine) : "");
      // The rule and the status row on the last two rows.
      EXPECT_EQ(h.Row(g.ruleRow()).substr(0, 3), "\u2500");
      EXPECT_NE(h.RowTrimmed(g.statusRow()).find("Line:"), std::string::npos);
      EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
      EXPECT_EQ(ReverseCells(h), ExpectedReverseCells(h.editor()));
      if (c.blockOnBottomRow) {
        EXPECT_EQ(h.Attr(g.textRows(), 2), kAttrReverse);
        EXPECT_EQ(h.Attr(g.textRows() - 1, 2), kAttrNormal);
      }
      // The same cells as a fresh redisplay of the state.
      const auto drawn = TextCells(h);
      Redisplay(h.editor(), h.editor());
      EXPECT_EQ(drawn, TextCells(h));
    }
  }
}

}  // namespace
}  // namespace zek::testing
