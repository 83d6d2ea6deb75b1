// A match far from the window is shown the same way wherever the search
// began: the same line and column, row, view and screen, whether the walk
// brought the text in from after the window or from before it, or the line
// was already in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/page_in_watchdog.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

struct Shown {
  LineNumber line;
  int col;
  int row;
  int hOffset;
  std::vector<std::string> screen;
  friend bool operator==(const Shown&, const Shown&) = default;
};

Shown ShownNow(Harness& h) {
  const EditState& e = h.editor().edit;
  std::vector<std::string> rows = h.Screen();
  rows.resize(22);  // the text area
  return {e.lineNumber, e.curCol - 3, e.cursorRow, e.hOffset, rows};
}

TEST(FarMatch, ShownAlikeFromEverywhere) {
  // 30000 lines of 65 characters; the one match at column 106 of a line
  // in the middle, so that the view shifts too.
  std::string file;
  const int target = 15000;
  for (int line = 1; line <= 30000; ++line) {
    std::string text = "line " + std::to_string(line) + " " + std::string(54, 'a' + line % 20);
    if (line == target) text += std::string(40, '-') + "QZQ the match";
    file += text + "\r\n";
  }
  Harness h;
  h.Open("far.txt", file);
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  PageInWatchdog watchdog(h.editor());
  const std::vector<std::string_view> findOn = {"FIND", "DOWN", "Q", "Z", "Q", "RETURN"};
  const std::vector<std::string_view> findBack = {"FIND", "UP", "Q", "Z", "Q", "RETURN"};

  h.Keys(findOn).Run();
  const Shown fromTop = ShownNow(h);
  EXPECT_EQ(fromTop.line, static_cast<LineNumber>(target));
  EXPECT_EQ(fromTop.col, 106);
  EXPECT_EQ(fromTop.row, 12);
  EXPECT_EQ(fromTop.hOffset, 31);
  EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);

  h.Keys({"SHIFT NEXT SCREEN"}).Keys(findBack).Run();
  EXPECT_EQ(ShownNow(h), fromTop) << "backward from the bottom";

  h.Keys({"RESUME", "1", "4", "9", "9", "5", "RETURN"}).Keys(findOn).Run();
  EXPECT_EQ(ShownNow(h), fromTop) << "forward from a few lines above";

  h.Keys({"SHIFT PREV SCREEN"}).Keys(findOn).Run();
  EXPECT_EQ(ShownNow(h), fromTop) << "forward from the top again";
  EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
}

}  // namespace
}  // namespace zek::testing
