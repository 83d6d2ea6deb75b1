// A resize while a prompt or a question on the last row waits, or a fixed
// screen waits for its key: the screen is drawn at the new size at that
// wait, the prompt and what was typed on the new last row with the cursor
// after it, the cursor's line on the screen and the block highlighted; then
// the prompt goes on and ends as it would have at that size from the start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/block_view.h"
#include "console/attributes.h"
#include "harness/harness.h"
#include "harness/screen_check.h"

namespace zek::testing {
namespace {

std::string NumberedLines() {
  std::string file;
  for (int n = 1; n <= 300; ++n) file += "L" + std::to_string(n) + "\r\n";
  return file;
}

struct Size {
  int columns;
  int rows;
};

struct PromptCase {
  const char* name;
  // Into the prompt, with part of the answer typed; the block is marked
  // over lines 2 to 4 before.
  std::vector<std::string_view> into;
  // The prompt's answer after the resize, to its end.
  std::vector<std::string_view> rest;
  // A fixed screen over the text area: it keeps its rows, the cursor where
  // it stood; otherwise the last row keeps what it showed up to the cursor.
  bool fixedScreen = false;
  // The cursor's line afterwards.
  int lineAfter = 0;
};

const PromptCase kPrompts[] = {
    {"the search string", {"FIND", "L", "2"}, {"0", "0", "RETURN"}, false, 200},
    {"the wild-card search string", {"ADDTNL OPTIONS", "L", "2"}, {"0", "1", "RETURN"}, false, 201},
    {"the replacement's confirmation",
     {"SHIFT FIND", "L", "9", "0", "RETURN", "Q", "RETURN", "1", "RETURN", "y"},
     {"BREAK"},
     false,
     90},
    {"the file name", {"MAIN SCREEN", "N"}, {"E", "W", "RETURN"}, false, 40},
    {"RESUME's count", {"RESUME", "1"}, {"2", "RETURN"}, false, 12},
    {"the question before quitting", {"CANCEL"}, {"n"}, false, 40},
    {"a save question", {"MAIN SCREEN", "G", "RETURN", "EXIT"}, {"n"}, false, 40},
    {"the help pages", {"HELP"}, {"FIND", "a"}, true, 40},
    {"the options dialog", {"SHIFT MAIN SCREEN"}, {"BREAK"}, true, 40},
    {"a message that waits for any key", {"SHIFT INSERT", "N", "O", "RETURN"}, {"a"}, true, 40},
};

const Size kResizes[][2] = {{{132, 43}, {100, 30}}, {{100, 30}, {150, 45}}, {{80, 24}, {90, 26}}};

TEST(PromptResize, EveryPromptIsDrawnAgainAtTheNewSize) {
  for (const PromptCase& c : kPrompts) {
    for (const auto& [from, to] : kResizes) {
      SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(from.columns) + "x" +
                   std::to_string(from.rows) + " to " + std::to_string(to.columns) + "x" +
                   std::to_string(to.rows));
      Harness h;
      h.HostSize(from.columns, from.rows);
      h.WriteFile("F.TXT", NumberedLines());
      h.WriteFile("G", "theirs\r\n");
      // The block over lines 2 to 4, the cursor on line 40.
      h.Keys({"DOWN", "SELECT", "DOWN", "DOWN", "CTRL SELECT", "RESUME", "4", "0", "RETURN"});
      h.Keys(c.into);
      std::vector<std::string> before;
      int cursorRow = 0;
      int cursorCol = 0;
      h.Checkpoint([&](Harness& at) {
        before = at.Screen();
        cursorRow = at.CursorRow();
        cursorCol = at.CursorCol();
      });
      h.Resize(to.columns, to.rows);
      bool looked = false;
      h.Checkpoint([&](Harness& at) {
        looked = true;
        const ScreenGeometry& g = at.geometry();
        ASSERT_EQ(g.rows(), to.rows);
        ASSERT_EQ(g.columns(), to.columns);
        ASSERT_EQ(before.size(), static_cast<std::size_t>(from.rows));
        EXPECT_EQ(at.Row(g.ruleRow()).substr(0, 3), "\u2500");
        if (c.fixedScreen) {
          for (int row = 1; row <= std::min(22, g.textRows()); ++row)
            EXPECT_EQ(at.RowTrimmed(row), before[row - 1]) << "row " << row;
          // A cursor left on the last row moves with it.
          EXPECT_EQ(at.CursorRow(), cursorRow == from.rows ? g.statusRow() : cursorRow);
          EXPECT_EQ(at.CursorCol(), cursorCol);
          return;
        }
        // The prompt and what was typed, the cursor after them.
        ASSERT_EQ(cursorRow, from.rows);
        const std::string asked = before.back().substr(0, cursorCol - 1);
        EXPECT_EQ(at.Row(g.statusRow()).substr(0, asked.size()), asked);
        EXPECT_EQ(at.CursorRow(), g.statusRow());
        EXPECT_EQ(at.CursorCol(), cursorCol);
        EXPECT_LE(at.editor().edit.cursorRow, g.textRows());
        EXPECT_EQ(TextAreaMismatch(at.editor()), std::nullopt);
        EXPECT_EQ(ReverseCells(at), ExpectedReverseCells(at.editor()));
      });
      h.Keys(c.rest);
      h.Start("F.TXT");
      ASSERT_TRUE(looked);
      ASSERT_FALSE(h.ended());
      const Editor& e = h.editor();
      EXPECT_EQ(e.edit.lineNumber, static_cast<LineNumber>(c.lineAfter));
      EXPECT_LE(e.edit.cursorRow, h.geometry().textRows());
      EXPECT_EQ(h.CursorRow(), e.edit.cursorRow);
      // The status row laid out for the new width: the insert indicator
      // ends on its last column but one.
      const std::string status = h.RowTrimmed(to.rows);
      EXPECT_TRUE(status.ends_with("Insert ON")) << status;
      EXPECT_EQ(status.size(), static_cast<std::size_t>(to.columns - 2)) << status;
      EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
      EXPECT_EQ(FreshRedisplayMismatch(h.editor()), std::nullopt);
      EXPECT_EQ(ReverseCells(h), ExpectedReverseCells(h.editor()));
    }
  }
}

// Replace with confirmation asks about a match shown emphasised; a resize
// while it asks draws the text area anew, the match still emphasised, and
// the block still highlighted.
TEST(PromptResize, TheMatchBeingAskedAboutStaysEmphasised) {
  for (const auto& [from, to] : kResizes) {
    SCOPED_TRACE(std::to_string(from.columns) + "x" + std::to_string(from.rows) + " to " +
                 std::to_string(to.columns) + "x" + std::to_string(to.rows));
    Harness h;
    h.HostSize(from.columns, from.rows);
    h.WriteFile("F.TXT", NumberedLines());
    // The block over lines 2 to 4; "L90" asked about on line 90, column 1.
    h.Keys({"DOWN", "SELECT", "DOWN", "DOWN", "CTRL SELECT", "RESUME", "4", "0", "RETURN"});
    h.Keys({"SHIFT FIND", "L", "9", "0", "RETURN", "Q", "RETURN", "1", "RETURN", "y"});
    h.Resize(to.columns, to.rows);
    bool looked = false;
    h.Checkpoint([&](Harness& at) {
      looked = true;
      ASSERT_EQ(at.geometry().rows(), to.rows);
      const int row = at.editor().edit.cursorRow;
      ASSERT_EQ(at.RowTrimmed(row), "L90");
      for (int col = 1; col <= 3; ++col)
        EXPECT_EQ(at.Attr(row, col), kAttrEmphasis) << "column " << col;
      EXPECT_EQ(at.Attr(row, 4), kAttrNormal);
      EXPECT_NE(at.RowTrimmed(to.rows).find("O.K. to replace?"), std::string::npos);
    });
    h.Keys({"y"});
    h.Start("F.TXT");
    ASSERT_TRUE(looked);
    const int row = h.editor().edit.cursorRow;
    EXPECT_EQ(h.RowTrimmed(row), "Q");
    EXPECT_EQ(h.Attr(row, 1), kAttrNormal);
    EXPECT_EQ(FreshRedisplayMismatch(h.editor()), std::nullopt);
  }
}

TEST(PromptResize, TooSmallAHostShowsTheNoticeThenThePromptAgain) {
  Harness h;
  h.WriteFile("F.TXT", NumberedLines());
  // Too small a host while the search string is typed; the next size it
  // takes is large enough.
  h.platform().sizesWhileWaiting = {{20, 79}, {26, 90}};
  h.Keys({"FIND", "L", "2"}).Resize(70, 20);
  bool looked = false;
  h.Checkpoint([&](Harness& at) {
    looked = true;
    EXPECT_NE(at.hostBytes().find("ZEK needs a terminal"), std::string::npos);
    EXPECT_EQ(at.geometry().rows(), 26);
    EXPECT_EQ(at.geometry().columns(), 90);
    EXPECT_NE(at.RowTrimmed(26).find("Find what?  L2"), std::string::npos) << at.RowTrimmed(26);
    EXPECT_EQ(at.CursorRow(), 26);
  });
  h.Keys({"0", "0", "RETURN"});
  h.Start("F.TXT");
  ASSERT_TRUE(looked);
  EXPECT_EQ(h.editor().edit.lineNumber, 200u);
  EXPECT_EQ(h.CursorRow(), h.geometry().middleRow());
  EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
}

}  // namespace
}  // namespace zek::testing
