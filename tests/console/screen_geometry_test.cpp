/*
 * Checks how a terminal size becomes a screen layout, and how each way of making one treats a size
 * out of range. The constructor moves a bad size to the nearest limit, the host route refuses one
 * that is too small but trims one too large, and the text parser refuses both. Each test walks a
 * table of cases, so a new rule or edge is one more row.
 */
#include "console/screen_geometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace zek {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's own namespace;
// inside the unnamed one below, failures would no longer print as "80x24".
void PrintTo(const ScreenGeometry& g, std::ostream* os) { *os << g.columns() << "x" << g.rows(); }

namespace {

TEST(ScreenGeometryTest, PlacesFollowTheSize) {
  struct Case {
    int columns, rows;
    int textRows, ruleRow, statusRow, middleRow, lastColumn;
  };
  // The last two rows go to the rule and the status line, and the middle is textRows / 2 + 1 in
  // whole numbers: 22 gives 12, and so does 23.
  const Case kCases[] = {
      {80, 24, 22, 23, 24, 12, 80},    // the classic screen
      {100, 30, 28, 29, 30, 15, 100},  // even text rows: the lower middle row
      {81, 25, 23, 24, 25, 12, 81},    // odd text rows: the true middle
      {200, 60, 58, 59, 60, 30, 200},  // a large window
      {500, 200, 198, 199, 200, 100, 500},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    const ScreenGeometry g(c.columns, c.rows);
    EXPECT_EQ(g.columns(), c.columns);
    EXPECT_EQ(g.rows(), c.rows);
    EXPECT_EQ(g.textRows(), c.textRows);
    EXPECT_EQ(g.ruleRow(), c.ruleRow);
    EXPECT_EQ(g.statusRow(), c.statusRow);
    EXPECT_EQ(g.middleRow(), c.middleRow);
    EXPECT_EQ(g.lastColumn(), c.lastColumn);
  }
  EXPECT_EQ(ScreenGeometry::Classic(), ScreenGeometry(80, 24));
}

TEST(ScreenGeometryTest, SizesOutsideTheRangeAreBroughtToItsEdge) {
  struct Case {
    int columns, rows;
    int keptColumns, keptRows;
  };
  // Each side is limited on its own, to 80..999 columns and 24..999 rows: -5x30 keeps its 30 rows
  // and only the width rises to 80.
  const Case kCases[] = {
      {0, 0, 80, 24},      {-5, 30, 80, 30},      {79, 23, 80, 24},
      {5000, 24, 999, 24}, {100, 5000, 100, 999}, {999, 999, 999, 999},
  };
  for (const Case& c : kCases) {
    const ScreenGeometry g(c.columns, c.rows);
    EXPECT_EQ(g.columns(), c.keptColumns) << c.columns << "x" << c.rows;
    EXPECT_EQ(g.rows(), c.keptRows) << c.columns << "x" << c.rows;
  }
}

TEST(ScreenGeometryTest, AHostTooSmallHasNoScreen) {
  struct Case {
    int columns, rows;
    std::optional<ScreenGeometry> screen;
  };
  // One short side is enough for no screen, even though the constructor would have raised it.
  const Case kCases[] = {
      {80, 24, ScreenGeometry(80, 24)},
      {79, 24, std::nullopt},
      {80, 23, std::nullopt},
      {0, 0, std::nullopt},
      {132, 43, ScreenGeometry(132, 43)},
      {2000, 1000, ScreenGeometry(999, 999)},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ScreenGeometry::ForHost(c.columns, c.rows), c.screen) << c.columns << "x" << c.rows;
  }
}

TEST(ScreenGeometryTest, ParsesTheSizeTheEnvironmentGives) {
  struct Case {
    const char* text;
    std::optional<ScreenGeometry> size;
  };
  // The whole text must match, with x or X between plain digits; leading zeros are harmless. The
  // twenty-digit width exceeds 64 bits, so overflow has to be refused, not wrapped into range.
  const Case kCases[] = {
      {"80x24", ScreenGeometry::Classic()},
      {"100x30", ScreenGeometry(100, 30)},
      {"200X60", ScreenGeometry(200, 60)},
      {"999x999", ScreenGeometry(999, 999)},
      {"0080x024", ScreenGeometry(80, 24)},
      // Too small or too large: not a screen the editor can have.
      {"79x24", std::nullopt},
      {"80x23", std::nullopt},
      {"1000x24", std::nullopt},
      {"80x1000", std::nullopt},
      {"99999999999999999999x24", std::nullopt},
      // Not a size at all.
      {"", std::nullopt},
      {"x", std::nullopt},
      {"80", std::nullopt},
      {"80x", std::nullopt},
      {"x24", std::nullopt},
      {"80x24x2", std::nullopt},
      {" 80x24", std::nullopt},
      {"80x24 ", std::nullopt},
      {"80*24", std::nullopt},
      {"-80x24", std::nullopt},
      {"+80x24", std::nullopt},
      {"80x2a", std::nullopt},
      {"8O x24", std::nullopt},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ParseScreenSize(c.text), c.size) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace zek
