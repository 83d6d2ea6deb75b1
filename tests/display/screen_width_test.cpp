// The text area at every width: on a host of W columns the text takes
// columns 1 to W, the view moves by 30 columns from its last column, and the
// status row places its fields from the row's width. Each case is run at
// 80 x 24, 100 x 30 and 200 x 60 with lines longer than the screen is wide,
// and checked against the cells the text should leave and against a fresh
// redisplay of the same state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "blocks/block_view.h"
#include "console/attributes.h"
#include "display/line_view.h"
#include "harness/harness.h"
#include "harness/screen_check.h"

namespace zek::testing {
namespace {

constexpr int kFileLines = 150;

// Line n: its name, then letters whose column can be told from the letter,
// up to 40 columns beyond the screen's width.
std::string LineOf(int n, int width) {
  std::string line = "L" + std::to_string(n) + ":";
  while (line.size() < static_cast<std::size_t>(width) + 40)
    line.push_back(static_cast<char>('a' + line.size() % 26));
  return line;
}

std::vector<std::string> Lines(int width) {
  std::vector<std::string> lines;
  for (int n = 1; n <= kFileLines; ++n) lines.push_back(LineOf(n, width));
  return lines;
}

std::string FileOf(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The screen in numbers: text rows T, middle row M, width W.
struct Shape {
  int textRows;
  int middleRow;
  int width;
};

// What a case leaves: the cursor, the view, and the text (the file's lines
// as the case changed them).
struct Expected {
  int cursorRow;
  int lineNumber;
  int topLine;  // the line on row 1
  int hOffset = 1;
  int screenColumn = 1;
  std::function<void(std::vector<std::string>&, const Shape&)> edit = nullptr;
};

struct WidthCase {
  const char* name;
  std::function<void(Harness&, const Shape&)> keys;
  std::function<Expected(const Shape&)> expected;
  bool wholeBlockOnScreen = false;
};

void Repeat(Harness& h, std::string_view key, int times) {
  for (int i = 0; i < times; ++i) h.Key(key);
}

const WidthCase kCases[] = {
    {"DOWN from the last text row scrolls one line in",
     [](Harness& h, const Shape&) {
       h.Keys({"SHIFT DOWN", "DOWN"});
     },
     [](const Shape& s) {
       return Expected{s.textRows, s.textRows + 1, 2};
     }},
    {"NEXT SCREEN moves a screen of text rows",
     [](Harness& h, const Shape&) { h.Keys({"NEXT SCREEN"}); },
     [](const Shape& s) {
       return Expected{1, 1 + s.textRows, 1 + s.textRows};
     }},
    {"PREV SCREEN moves back a screen of text rows",
     [](Harness& h, const Shape&) {
       h.Keys({"NEXT SCREEN", "NEXT SCREEN", "DOWN", "PREV SCREEN"});
     },
     [](const Shape& s) {
       return Expected{2, 2 + s.textRows, 1 + s.textRows};
     }},
    {"FIND puts the found line on the middle row",
     [](Harness& h, const Shape&) { h.Key("FIND").Type("L100:").Key("RETURN"); },
     [](const Shape& s) {
       return Expected{s.middleRow, 100, 100 - (s.middleRow - 1)};
     }},
    {"RIGHT on the last column shifts the view by 30",
     [](Harness& h, const Shape& s) { Repeat(h, "RIGHT", s.width); },
     [](const Shape& s) {
       return Expected{1, 1, 1, 31, s.width - 29};
     }},
    {"RIGHT short of the last column does not shift the view",
     [](Harness& h, const Shape& s) { Repeat(h, "RIGHT", s.width - 1); },
     [](const Shape& s) {
       return Expected{1, 1, 1, 1, s.width};
     }},
    {"typing past the last column shifts the view by 30",
     [](Harness& h, const Shape& s) {
       Repeat(h, "RIGHT", s.width - 1);
       h.Type("AB").Keys({"INSERT", "INSERT"});
     },
     [](const Shape& s) {
       return Expected{
           1, 1, 1, 31, s.width + 2 - 30, [](std::vector<std::string>& lines, const Shape& shape) {
             lines[0].insert(static_cast<std::size_t>(shape.width - 1), "AB");
           }};
     }},
    {"typing into the last column keeps the view",
     [](Harness& h, const Shape& s) {
       Repeat(h, "RIGHT", s.width - 1);
       h.Type("A").Keys({"INSERT", "INSERT"});
     },
     [](const Shape& s) {
       return Expected{
           1, 1, 1, 1, s.width, [](std::vector<std::string>& lines, const Shape& shape) {
             lines[0].insert(static_cast<std::size_t>(shape.width - 1), "A");
           }};
     }},
    {"DEL refills the last column",
     [](Harness& h, const Shape&) {
       Repeat(h, "RIGHT", 10);
       h.Key("DEL");
     },
     [](const Shape&) {
       return Expected{
           1, 1,  1,
           1, 10, [](std::vector<std::string>& lines, const Shape&) {
                         lines[0].erase(9, 1); }};
     }},
    {"REMOVE refills the last column",
     [](Harness& h, const Shape&) {
       Repeat(h, "RIGHT", 10);
       h.Key("REMOVE");
     },
     [](const Shape&) {
       return Expected{
           1, 1,  1,
           1, 11, [](std::vector<std::string>& lines, const Shape&) {
                         lines[0].erase(10, 1); }};
     }},
    {"DEL at column 1 joins with the join point between screen columns W - 30 and W - 1",
     [](Harness& h, const Shape&) {
       h.Keys({"DOWN", "DEL"});
     },
     [](const Shape& s) {
       // The join point is column W + 41 of the joined line.
       return Expected{
           1, 1, 1, 61, s.width + 41 - 60, [](std::vector<std::string>& lines, const Shape&) {
             lines[0] += lines[1];
             lines.erase(lines.begin() + 1);
           }};
     }},
    {"SHIFT REMOVE refills the bottom row",
     [](Harness& h, const Shape&) {
       h.Keys({"DOWN", "SHIFT REMOVE"});
     },
     [](const Shape&) {
       return Expected{2,
                       2,
                       1,
                       1,
                       1,
                       [](std::vector<std::string>& lines, const Shape&) {
                         lines.erase(lines.begin() + 1); }};
     }},
    {"the block is highlighted on the bottom row to the last column",
     [](Harness& h, const Shape&) {
       h.Keys({"SELECT", "NEXT SCREEN", "CTRL SELECT", "PREV SCREEN"});
     },
     [](const Shape&) {
       return Expected{1, 1, 1};
     },
     true},
};

const Shape ShapeOf(const ScreenGeometry& g) { return {g.textRows(), g.middleRow(), g.columns()}; }

struct Size {
  int columns;
  int rows;
};
const Size kSizes[] = {{80, 24}, {100, 30}, {200, 60}};

TEST(ScreenWidth, EveryMoveAndEditUsesAllTheColumns) {
  for (const Size& size : kSizes) {
    for (const WidthCase& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.columns) + "x" +
                   std::to_string(size.rows));
      Harness h;
      h.HostSize(size.columns, size.rows);
      std::vector<std::string> lines = Lines(size.columns);
      h.WriteFile("F.TXT", FileOf(lines));
      const Shape shape{size.rows - 2, (size.rows - 2) / 2 + 1, size.columns};
      c.keys(h, shape);
      h.Start("F.TXT");
      ASSERT_FALSE(h.ended());
      ASSERT_EQ(h.geometry().columns(), size.columns);
      ASSERT_EQ(ShapeOf(h.geometry()).middleRow, shape.middleRow);
      const Expected want = c.expected(shape);
      if (want.edit) want.edit(lines, shape);
      const EditState& e = h.editor().edit;
      EXPECT_EQ(e.cursorRow, want.cursorRow);
      EXPECT_EQ(e.lineNumber, static_cast<LineNumber>(want.lineNumber));
      EXPECT_EQ(e.hOffset, want.hOffset);
      EXPECT_EQ(h.CursorRow(), want.cursorRow);
      EXPECT_EQ(h.CursorCol(), want.screenColumn);
      // Every text row shows its line across the whole width, from the view.
      for (int row = 1; row <= shape.textRows; ++row) {
        const std::size_t index = static_cast<std::size_t>(want.topLine + row - 2);
        const std::string shown =
            index < lines.size() ? lines[index].substr(static_cast<std::size_t>(want.hOffset - 1),
                                                       static_cast<std::size_t>(size.columns))
                                 : "";
        EXPECT_EQ(h.RowTrimmed(row), Trimmed(shown)) << "row " << row;
      }
      // The rule across every column, the status row below it.
      std::string rule;
      for (int col = 0; col < size.columns; ++col) rule += "\u2500";
      EXPECT_EQ(h.Row(h.geometry().ruleRow()), rule);
      EXPECT_NE(h.RowTrimmed(h.geometry().statusRow()).find("Insert ON"), std::string::npos);
      EXPECT_EQ(ReverseCells(h), ExpectedReverseCells(h.editor()));
      if (c.wholeBlockOnScreen) {
        EXPECT_EQ(h.Attr(shape.textRows, 1), kAttrReverse);
        EXPECT_EQ(h.Attr(shape.textRows, size.columns), kAttrReverse);
      }
      EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
      EXPECT_EQ(FreshRedisplayMismatch(h.editor()), std::nullopt);
    }
  }
}

// The status row: the line and column display at the left, "File: " at
// column 39, the insert indicator in the row's last ten cells, and the file
// name in the room between, cut at its beginning only when it does not fit.
TEST(ScreenWidth, TheStatusRowGivesTheFileNameTheRoomOfTheRow) {
  const std::string name = "a-name-of-sixty-characters-" + std::string(29, 'n') + ".TXT";
  ASSERT_EQ(name.size(), 60u);
  for (const Size& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    Harness h;
    h.HostSize(size.columns, size.rows);
    h.WriteFile(name, "text\r\n");
    // A line number of nine digits, as a very long file would have.
    h.Checkpoint([](Harness& at) { at.editor().edit.lineNumber = 123456789; });
    h.Key("LEFT");
    h.Start(name);
    ASSERT_FALSE(h.ended());
    const std::size_t width = static_cast<std::size_t>(size.columns);
    std::string expected(width, ' ');
    auto place = [&](std::size_t column, std::string_view text) {
      expected.replace(column - 1, text.size(), text);
    };
    place(2, "Line: 123456789");
    place(18, "Column: 1");
    place(39, "File: ");
    const std::size_t room = width - 10 - 45;
    place(45, name.size() <= room ? name : "..." + name.substr(name.size() - (room - 4)));
    place(width - 10, "Insert ON");
    EXPECT_EQ(h.Row(size.rows), expected);
    EXPECT_TRUE(AttrReverse(h.Attr(size.rows, size.columns - 10)));
    EXPECT_FALSE(AttrReverse(h.Attr(size.rows, size.columns - 11)));
  }
}

// A resize to another width draws the status row's fields in their new
// cells, none left behind in the old ones; the line and column display
// stays as it was.
TEST(ScreenWidth, AResizeMovesTheStatusRowsFields) {
  const std::string name = "a-name-of-forty-characters-nnnnnnnnn.TXT";
  const Size steps[] = {{200, 60}, {90, 26}, {80, 24}};
  Harness h;
  h.HostSize(80, 24);
  h.WriteFile(name, "text\r\n");
  int looked = 0;
  for (const Size& size : steps) {
    h.Resize(size.columns, size.rows).Checkpoint([&, size](Harness& at) {
      SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
      ++looked;
      const std::size_t width = static_cast<std::size_t>(size.columns);
      std::string expected(width, ' ');
      auto place = [&](std::size_t column, std::string_view text) {
        expected.replace(column - 1, text.size(), text);
      };
      place(2, "Line: 1     Column: 1");
      place(39, "File: ");
      const std::size_t room = width - 10 - 45;
      place(45, name.size() <= room ? name : "..." + name.substr(name.size() - (room - 4)));
      place(width - 10, "Insert ON");
      EXPECT_EQ(at.Row(size.rows), expected);
      EXPECT_TRUE(AttrReverse(at.Attr(size.rows, size.columns - 10)));
      EXPECT_FALSE(AttrReverse(at.Attr(size.rows, size.columns - 11)));
    });
    h.Key("LEFT");
  }
  h.Start(name);
  EXPECT_EQ(looked, 3);
}

// The view's rule at each width W: RIGHT, typing and DEL's join all step by
// 30 columns from W, and at 80 columns they are the classic ones.
TEST(ScreenWidth, TheViewRulesFollowTheWidth) {
  struct RuleCase {
    ViewRule rule;
    int column;
    int hOffset;
    int width;
    int expected;
  };
  const RuleCase cases[] = {
      {ViewRule::kFollow, 80, 1, 80, 1},
      {ViewRule::kFollow, 81, 1, 80, 31},
      {ViewRule::kFollow, 200, 1, 200, 1},
      {ViewRule::kFollow, 201, 1, 200, 31},
      {ViewRule::kFollow, 30, 31, 200, 1},
      {ViewRule::kFromStart, 261, 61, 200, 91},
      {ViewRule::kJoin, 80, 1, 80, 1},
      {ViewRule::kJoin, 81, 1, 80, 31},
      {ViewRule::kJoin, 109, 1, 80, 31},
      {ViewRule::kJoin, 110, 1, 80, 61},
      {ViewRule::kJoin, 100, 1, 100, 1},
      {ViewRule::kJoin, 101, 1, 100, 31},
      {ViewRule::kJoin, 129, 1, 100, 31},
      {ViewRule::kJoin, 130, 1, 100, 61},
      {ViewRule::kEndOfText, 77, 1, 80, 1},
      {ViewRule::kEndOfText, 78, 1, 80, 31},
      {ViewRule::kEndOfText, 197, 1, 200, 1},
      {ViewRule::kEndOfText, 198, 1, 200, 31},
      {ViewRule::kTyped, 81, 1, 80, 1},
      {ViewRule::kTyped, 82, 1, 80, 31},
      {ViewRule::kTyped, 201, 1, 200, 1},
      {ViewRule::kTyped, 202, 1, 200, 31},
      {ViewRule::kTypedSpace, 82, 1, 80, 1},
      {ViewRule::kTypedSpace, 83, 1, 80, 31},
      {ViewRule::kTypedSpace, 132, 1, 130, 1},
      {ViewRule::kTypedSpace, 133, 1, 130, 31},
      {ViewRule::kFollowBeyond, 81, 1, 80, 1},
      {ViewRule::kFollowBeyond, 201, 1, 200, 1},
      {ViewRule::kFollowBeyond, 202, 1, 200, 31},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(ViewFor(c.column, c.hOffset, c.rule, c.width), c.expected)
        << "rule " << static_cast<int>(c.rule) << ", column " << c.column << " from " << c.hOffset
        << " at width " << c.width;
  }
  EXPECT_EQ(ColumnPastView(1, 80), 81);
  EXPECT_EQ(ColumnPastView(31, 200), 231);
}

}  // namespace
}  // namespace zek::testing
