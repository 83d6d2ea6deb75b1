// Vertical moves through texts whose lines are many kilobytes long, so that
// every move pages: the seam of the window cuts the long lines, spills move
// the records, page-ins join a record to the rest of its line. Whatever the
// paging did on the way, the cursor lands where the column rule says,
// counted from the line's first character, a typed key goes in there, and
// the file is saved with it there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/redisplay.h"
#include "edit/page_in_watchdog.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

std::string FileOf(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

std::vector<std::string> Lines(std::initializer_list<std::size_t> lengths) {
  std::vector<std::string> lines;
  for (std::size_t length : lengths) lines.emplace_back(length, 'a' + lines.size() % 26);
  return lines;
}

// Short lines around one longer than the window holds.
std::vector<std::string> AroundOverlong() {
  std::vector<std::string> lines(1000, std::string(10, 's'));
  lines.push_back(std::string(70000, 'L'));
  lines.insert(lines.end(), 1000, std::string(12, 't'));
  return lines;
}

std::vector<std::string> Repeat(std::string_view key, int times) {
  return std::vector<std::string>(times, std::string(key));
}
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct LongLineMove {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> keys;
  LineNumber line;  // where the cursor lands
  int column;
  bool typeThere;  // a typed "X" goes in at the column (a line too long to edit refuses it)
};

std::vector<LongLineMove> Cases() {
  const std::vector<std::string> twoLong = Lines({5000, 60000, 1});
  const std::vector<std::string> longer = Lines({5000, 63000, 1});
  const std::vector<std::string> narrow = Lines({30, 60000, 10, 5000, 20});
  const std::vector<std::string> screens =
      Lines({5000, 60000, 1}) + std::vector<std::string>(40, "short");
  const std::vector<std::string> up = {"UP"};
  const std::vector<std::string> down = {"DOWN"};
  return {
      {"down and up over a 60000 line", twoLong, {"DOWN", "DOWN", "UP", "UP"}, 1, 1, true},
      {"down and up over a 63000 line", longer, {"DOWN", "DOWN", "UP", "UP"}, 1, 1, true},
      {"from column 50, down and up", twoLong,
       Repeat("RIGHT", 49) + Repeat("DOWN", 2) + Repeat("UP", 2), 1, 50, true},
      {"from column 50, down twice", twoLong, Repeat("RIGHT", 49) + Repeat("DOWN", 2), 3, 2, true},
      {"the goal kept across a short line",
       narrow,
       {"SHIFT RIGHT", "DOWN", "DOWN", "DOWN"},
       4,
       31,
       true},
      {"the goal kept across a short line and back",
       narrow,
       {"SHIFT RIGHT", "DOWN", "DOWN", "DOWN", "UP", "UP", "UP"},
       1,
       31,
       true},
      {"on the short line, the goal remembered",
       narrow,
       {"SHIFT RIGHT", "DOWN", "DOWN", "DOWN", "UP"},
       3,
       11,
       true},
      {"a far goal kept across a short line",
       Lines({60000, 10, 63000}),
       {"SHIFT RIGHT", "DOWN", "DOWN"},
       3,
       60001,
       true},
      {"a far goal kept across a short line and back",
       Lines({60000, 10, 63000}),
       {"SHIFT RIGHT", "DOWN", "DOWN", "UP", "UP"},
       1,
       60001,
       true},
      {"ten lines down and up", twoLong, {"CTRL DOWN", "CTRL UP"}, 1, 1, true},
      {"bottom and top of the screen", twoLong, {"SHIFT DOWN", "SHIFT UP"}, 1, 1, true},
      {"next and previous screen",
       screens,
       {"RIGHT", "RIGHT", "NEXT SCREEN", "PREV SCREEN"},
       1,
       3,
       true},
      {"up onto a line longer than the window", AroundOverlong(), Repeat("DOWN", 1001) + up, 1001,
       1, false},
      {"up onto it from column 5", AroundOverlong(), Repeat("DOWN", 1001) + Repeat("RIGHT", 4) + up,
       1001, 5, false},
      {"along it, off it and on below", AroundOverlong(),
       Repeat("DOWN", 1000) + Repeat("RIGHT", 6) + down + down + up, 1002, 7, true},
      {"along it, off it and back", AroundOverlong(),
       Repeat("DOWN", 1000) + Repeat("RIGHT", 6) + down + down + up + up, 1001, 7, false},
      {"over it and back", AroundOverlong(), Repeat("DOWN", 1002) + Repeat("UP", 3), 1000, 1, true},
  };
}

TEST(LongLineMoves, LandOnTheColumnTheColumnRuleGives) {
  for (const LongLineMove& c : Cases()) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.WriteFile("long.txt", FileOf(c.lines));
    h.Start("long.txt");
    PageInWatchdog watchdog(h.editor());
    for (const std::string& key : c.keys) {
      watchdog.NextKey();
      h.Key(key).Run();
      ASSERT_FALSE(h.ended()) << key << ": " << h.exitMessage();
      if (auto chain = CheckChain(h.editor())) FAIL() << key << ": " << *chain;
    }
    EXPECT_EQ(h.editor().edit.lineNumber, c.line);
    EXPECT_EQ(h.editor().edit.curCol - 3, c.column);
    const std::string status = h.RowTrimmed(24);
    EXPECT_NE(status.find("Column: " + std::to_string(c.column) + " "), std::string::npos)
        << status;

    std::vector<std::string> expected = c.lines;
    if (c.typeThere) {
      expected[c.line - 1].insert(static_cast<std::size_t>(c.column - 1), "X");
      EXPECT_EQ(CursorLine(h.editor()).substr(0, 1), c.lines[c.line - 1].substr(0, 1))
          << "the cursor's line is whole from its first character";
    }
    h.Type("X").Key("EXIT").Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    const std::string saved = h.ReadFile("long.txt");
    const std::string want = FileOf(expected);
    std::size_t at = 0;
    while (at < saved.size() && at < want.size() && saved[at] == want[at]) ++at;
    EXPECT_TRUE(saved == want) << "the saved file differs at byte " << at << " of " << want.size();
  }
}

// RESUME to lines around one longer than the window: the line lands on row
// 11 when ten lines stand above it (row 2 below the long line, whose
// beginning cannot be in memory with the lines above it), every row shows
// its line, and the screen is what a fresh redisplay draws.
TEST(LongLineMoves, ResumeNearALineLongerThanTheWindowDrawsTheRowsAroundIt) {
  const std::vector<std::string> lines = AroundOverlong();
  struct Jump {
    LineNumber line;
    int row;
  };
  for (const Jump& c :
       {Jump{1001, 11}, Jump{1000, 11}, Jump{990, 11}, Jump{1002, 2}, Jump{1012, 11}}) {
    SCOPED_TRACE("RESUME " + std::to_string(c.line));
    Harness h;
    h.WriteFile("long.txt", FileOf(lines));
    h.Start("long.txt");
    h.Key("RESUME").Type(std::to_string(c.line)).Key("RETURN").Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_EQ(h.editor().edit.lineNumber, c.line);
    EXPECT_EQ(h.editor().edit.cursorRow, c.row);
    std::vector<std::string> shown;
    for (int row = 1; row <= 22; ++row) {
      shown.push_back(h.RowTrimmed(row));
      const std::size_t line = c.line - c.row + row;  // counted from 1
      EXPECT_EQ(shown.back(), lines[line - 1].substr(0, 80)) << "row " << row;
    }
    Redisplay(h.editor(), h.editor());
    for (int row = 1; row <= 22; ++row) {
      EXPECT_EQ(shown[row - 1], h.RowTrimmed(row)) << "row " << row << " drawn afresh";
    }
  }
}

}  // namespace
}  // namespace zek::testing
