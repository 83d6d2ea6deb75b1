// The console services at any screen size: the cursor positions it sends
// reach every cell, the attribute writes stop at the screen's edge, and
// resetting the text's attributes covers the text area, not the rule or the
// status row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/attributes.h"
#include "console/console.h"
#include "console/screen_geometry.h"

namespace zek {
namespace {

// Drives a Console over a host screen that discards its output, then checks two things: the bytes
// recorded in the transcript, and the cells and cursor of the console's own terminal. Tests build
// a fixture at the size they need, call one console service and read the result back. Rows and
// columns passed to the console count from 1, while the terminal is read back counting from 0.
class NoKeys : public KeyInput {
 public:
  Event Poll() override { return {}; }
  Event Wait() override { return {}; }
};

// Members are built in the order they are declared, so keys and host must stay ahead of console,
// which is constructed from them.
struct Fixture {
  NoKeys keys;
  HostScreen host{[](std::string_view) {}, true};
  Console console{keys, host};
  explicit Fixture(ScreenGeometry g = ScreenGeometry::Classic()) {
    console.Resize(g);
    // Recording starts after the resize, so a transcript holds what the test itself caused.
    console.KeepTranscript(true);
  }
};

TEST(ConsoleSizesTest, StartsClassicAndResizesInOneStep) {
  Fixture f;
  EXPECT_EQ(f.console.geometry(), ScreenGeometry::Classic());
  f.console.Resize(ScreenGeometry(200, 60));
  EXPECT_EQ(f.console.geometry(), ScreenGeometry(200, 60));
  EXPECT_EQ(f.console.terminal().geometry(), ScreenGeometry(200, 60));
}

TEST(ConsoleSizesTest, CursorPositionsTakeAThirdDigitPast99) {
  struct Case {
    int row, col;
    const char* sent;
  };
  // Numbers are padded to two digits and capped at 999: row 5000 is sent as 999 and column 0 as
  // 00. The cap is not the screen's size, since 999;999 goes out on a screen of 500 by 200.
  const Case kCases[] = {
      {1, 1, "\x1b[01;01f"},       {24, 80, "\x1b[24;80f"},   {99, 99, "\x1b[99;99f"},
      {60, 200, "\x1b[60;200f"},   {100, 5, "\x1b[100;05f"},  {200, 500, "\x1b[200;500f"},
      {999, 999, "\x1b[999;999f"}, {5000, 0, "\x1b[999;00f"},
  };
  for (const Case& c : kCases) {
    Fixture f(ScreenGeometry(500, 200));
    f.console.MoveCursor(c.row, c.col);
    EXPECT_EQ(f.console.TakeTranscript(), c.sent) << c.row << "," << c.col;
  }
  Fixture f(ScreenGeometry(500, 200));
  f.console.MoveCursor(200, 500);
  EXPECT_EQ(f.console.terminal().cursorRow(), 199);
  EXPECT_EQ(f.console.terminal().cursorCol(), 499);
  f.console.MoveCursor(150, 321);
  EXPECT_EQ(f.console.terminal().cursorRow(), 149);
  EXPECT_EQ(f.console.terminal().cursorCol(), 320);
}

TEST(ConsoleSizesTest, AttributesStopAtTheScreensEdgeAndResetCoversTheTextArea) {
  for (const ScreenGeometry g : {ScreenGeometry::Classic(), ScreenGeometry(200, 60)}) {
    SCOPED_TRACE(std::to_string(g.columns()) + "x" + std::to_string(g.rows()));
    Fixture f(g);
    const Terminal& t = f.console.terminal();
    // Ten entries more than a row has columns, so the deliberately over-long writes below still
    // read inside the vector.
    const std::vector<std::uint8_t> reverse(static_cast<std::size_t>(g.columns()) + 10,
                                            kAttrReverse);
    for (int row = 1; row <= g.rows(); ++row) {
      f.console.WriteAttributes(row, 1, g.columns() + 10, reverse.data());
    }
    // Past the last column, or on a row past the last: nothing happens.
    f.console.WriteAttributes(g.rows() + 1, 1, 5, reverse.data());
    f.console.WriteAttributes(0, 1, 5, reverse.data());
    EXPECT_EQ(t.At(g.rows() - 1, g.columns() - 1).attr, kAttrReverse);
    // One row past the last is expected to read as a default cell.
    EXPECT_EQ(t.At(g.rows(), 0), Cell{});

    f.console.ResetTextAttributes();
    for (int row = 0; row < g.rows(); ++row) {
      const std::uint8_t want = row < g.textRows() ? kAttrNormal : kAttrReverse;
      EXPECT_EQ(t.At(row, 0).attr, want) << row;
      EXPECT_EQ(t.At(row, g.columns() - 1).attr, want) << row;
    }
  }
}

}  // namespace
}  // namespace zek
