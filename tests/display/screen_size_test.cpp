// The text area at every size: on a host of H rows the text takes rows 1 to
// H - 2, the rule row H - 1 and the status row H. Each move and edit that
// depends on the screen's height is run at 80 x 24, 100 x 30, 132 x 43 and 200 x 60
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

const Size kSizes[] = {{80, 24}, {100, 30}, {132, 43}, {200, 60}};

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

// A change of size seen at the next wait for a key: the screen is drawn
// again at the new size before that key is done.
struct ResizeCase {
  const char* name;
  Size from;
  std::vector<std::string_view> before;  // keys at the first size
  Size to;
  int cursorRow;   // after the resize
  int lineNumber;  // the cursor's line, kept
};

const ResizeCase kResizeCases[] = {
    {"growing keeps the cursor's row", {80, 24}, {"DOWN", "DOWN"}, {150, 45}, 3, 3},
    {"growing from the last text row", {80, 24}, {"SHIFT DOWN"}, {150, 45}, 22, 22},
    {"shrinking puts the cursor's line on the last text row",
     {132, 43},
     {"SHIFT DOWN"},
     {90, 26},
     24,
     41},
    {"shrinking above the new last row keeps the row", {132, 43}, {"DOWN"}, {80, 24}, 2, 2},
};

TEST(ScreenSize, AResizeDrawsTheScreenAtTheNewSize) {
  for (const ResizeCase& c : kResizeCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.HostSize(c.from.columns, c.from.rows);
    h.WriteFile("F.TXT", NumberedLines());
    h.Keys(c.before).Resize(c.to.columns, c.to.rows);
    // The checkpoint looks after the resize, before the key that follows.
    bool looked = false;
    h.Checkpoint([&](Harness& at) {
      looked = true;
      const ScreenGeometry& g = at.geometry();
      EXPECT_EQ(g.rows(), c.to.rows);
      EXPECT_EQ(g.columns(), c.to.columns);
      EXPECT_EQ(at.editor().edit.cursorRow, c.cursorRow);
      EXPECT_EQ(at.editor().edit.lineNumber, static_cast<LineNumber>(c.lineNumber));
      EXPECT_EQ(at.CursorRow(), c.cursorRow);
      EXPECT_EQ(at.RowTrimmed(c.cursorRow), LineName(c.lineNumber));
      const int top = c.lineNumber - c.cursorRow + 1;
      EXPECT_EQ(at.RowTrimmed(1), LineName(top));
      EXPECT_EQ(at.RowTrimmed(g.textRows()), LineName(top + g.textRows() - 1));
      EXPECT_EQ(at.Row(g.ruleRow()).substr(0, 3), "\u2500");
      EXPECT_NE(at.RowTrimmed(g.statusRow()).find("Insert ON"), std::string::npos);
      EXPECT_EQ(TextAreaMismatch(at.editor()), std::nullopt);
    });
    h.Type("x");
    h.Start("F.TXT");
    EXPECT_TRUE(looked);
    // The typed key lands on the cursor's line at the new size.
    EXPECT_EQ(h.RowTrimmed(c.cursorRow), "x" + LineName(c.lineNumber));
    EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
  }
}

TEST(ScreenSize, TheBlockStaysHighlightedAcrossAResize) {
  Harness h;
  h.WriteFile("F.TXT", NumberedLines());
  h.Keys({"DOWN", "SELECT", "DOWN", "DOWN", "CTRL SELECT"}).Resize(132, 43).Key("RIGHT");
  h.Start("F.TXT");
  EXPECT_EQ(h.geometry().rows(), 43);
  EXPECT_EQ(h.Attr(2, 1), kAttrReverse);
  EXPECT_EQ(h.Attr(4, 1), kAttrReverse);
  EXPECT_EQ(h.Attr(5, 1), kAttrNormal);
  EXPECT_EQ(ReverseCells(h), ExpectedReverseCells(h.editor()));
}

TEST(ScreenSize, APromptIsDrawnAgainOnTheNewStatusRow) {
  Harness h;
  h.WriteFile("F.TXT", NumberedLines());
  // While the line number is asked for the screen shrinks and grows: the
  // prompt and what was typed come onto each new status row.
  h.Keys({"SHIFT DOWN", "RESUME", "2"}).Resize(80, 24).Resize(100, 30);
  bool looked = false;
  h.Checkpoint([&](Harness& at) {
    looked = true;
    EXPECT_EQ(at.RowTrimmed(30).substr(0, 18), "Go to what line? 2");
    EXPECT_EQ(at.CursorRow(), 30);
    EXPECT_EQ(at.CursorCol(), 19);
    EXPECT_EQ(at.RowTrimmed(22), "L22");
    EXPECT_EQ(at.RowTrimmed(28), "L28");
  });
  h.Keys({"0", "0", "RETURN"});
  h.Start("F.TXT");
  EXPECT_TRUE(looked);
  EXPECT_EQ(h.editor().edit.lineNumber, 200u);
  EXPECT_EQ(h.CursorRow(), h.editor().edit.cursorRow);
  EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
  EXPECT_NE(h.RowTrimmed(30).find("Insert ON"), std::string::npos);
}

TEST(ScreenSize, AShrinkInsideAPromptPutsTheTextCursorBackOnTheScreen) {
  Harness h;
  h.HostSize(100, 30);
  h.WriteFile("F.TXT", NumberedLines());
  // BREAK leaves the prompt: the cursor goes back to its line, now on row 22.
  h.Keys({"SHIFT DOWN", "RESUME", "7"}).Resize(80, 24).Key("BREAK");
  h.Start("F.TXT");
  EXPECT_EQ(h.editor().edit.cursorRow, 22);
  EXPECT_EQ(h.CursorRow(), 22);
  EXPECT_EQ(h.RowTrimmed(22), "L28");
  EXPECT_NE(h.RowTrimmed(24).find("Insert ON"), std::string::npos);
  EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
}

TEST(ScreenSize, AFixedScreenKeepsItsPlaceAtTheTopLeft) {
  Harness h;
  h.WriteFile("F.TXT", NumberedLines());
  std::vector<std::string> page;
  h.Keys({"HELP", "FIND"}).Checkpoint([&](Harness& at) { page = at.Screen(); });
  h.Resize(132, 43);
  bool looked = false;
  h.Checkpoint([&](Harness& at) {
    looked = true;
    ASSERT_GE(page.size(), 22u);
    for (int row = 1; row <= 22; ++row) EXPECT_EQ(at.RowTrimmed(row), page[row - 1]) << row;
    for (int row = 23; row <= 41; ++row) EXPECT_EQ(at.RowTrimmed(row), "") << row;
    EXPECT_EQ(at.Row(42).substr(0, 3), "\u2500");
  });
  h.Key("a");
  h.Start("F.TXT");
  EXPECT_TRUE(looked);
  // Leaving the help draws the text on all the rows.
  EXPECT_EQ(h.RowTrimmed(41), "L41");
  EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
}

TEST(ScreenSize, ZeksizeKeepsTheScreenItAsksFor) {
  // The rows and columns on a host of 132 x 43, then of 150 x 45; a value
  // that names no usable size is ignored.
  const struct {
    const char* value;
    int rows;
    int rowsLater;
    int columns;
    int columnsLater;
  } kValues[] = {{"80x24", 24, 24, 80, 80},
                 {"100X30", 30, 30, 100, 100},
                 {"80x60", 43, 45, 80, 80},
                 {"140x60", 43, 45, 132, 140},
                 {"80x20", 43, 45, 132, 150},
                 {"tall", 43, 45, 132, 150}};
  for (const auto& v : kValues) {
    SCOPED_TRACE(v.value);
    Harness h(std::map<std::string, std::string>{{"ZEKSIZE", v.value}});
    h.HostSize(132, 43);
    h.WriteFile("F.TXT", NumberedLines());
    int rows = 0;
    int columns = 0;
    h.Checkpoint([&](Harness& at) {
      rows = at.geometry().rows();
      columns = at.geometry().columns();
      EXPECT_EQ(at.Row(rows - 1).substr(0, 3), "\u2500");
      EXPECT_EQ(at.RowTrimmed(rows - 2), LineName(rows - 2));
    });
    h.Resize(150, 45).Key("DOWN");
    h.Start("F.TXT");
    EXPECT_EQ(rows, v.rows);
    EXPECT_EQ(h.geometry().rows(), v.rowsLater);
    EXPECT_EQ(columns, v.columns);
    EXPECT_EQ(h.geometry().columns(), v.columnsLater);
  }
}

}  // namespace
}  // namespace zek::testing
