// The block's reverse cells as typing leaves them, drawn key by key, are
// those a fresh redisplay of the same text draws: on a row drawn anew while
// the line is open (its marks carried with the text after the cursor), and
// on a line of the block that RETURN leaves empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/block_view.h"
#include "harness/harness.h"
#include "harness/screen_check.h"

namespace zek::testing {
namespace {

// One run of the editor: text is the whole file with its line ends, and keys are pressed in order
// from the file's beginning. SELECT puts the block's begin at the cursor and CTRL SELECT its end.
// The keys are views that own nothing, which holds because they point at string literals.
struct BlockCase {
  const char* name;
  const char* text;
  std::vector<std::string_view> keys;
};

const BlockCase kCases[] = {
    {"a space typed in front of a block that begins a line of tabs",
     "abc\r\n\td\r\n",
     {"SELECT", "DOWN", "CTRL SELECT", "UP", "TAB", "DOWN"}},
    {"a character typed at the end mark before a tab",
     "abc\r\n\td\r\n",
     {"SELECT", "DOWN", "CTRL SELECT", "x", "DOWN"}},
    {"a character typed at the end mark before a wide character",
     "abc\r\n\xe4\xb8\xad\xe6\x96\x87 x\r\n",
     {"RIGHT", "SELECT", "DOWN", "RIGHT", "CTRL SELECT", "LEFT", "x", "DOWN"}},
    {"RETURN in front of a wide character inside the block",
     "abc\r\n\xe4\xb8\xad\xe6\x96\x87 x\r\n",
     {"RIGHT", "SELECT", "DOWN", "CTRL SELECT", "RETURN", "DOWN"}},
    {"RETURN at a line's start inside the block",
     "abc\r\ndef\r\nghi\r\n",
     {"RIGHT", "SELECT", "DOWN", "DOWN", "CTRL SELECT", "UP", "RETURN", "DOWN"}},
    {"typing inside a block of plain lines",
     "abc\r\ndef\r\nghi\r\n",
     {"RIGHT", "SELECT", "DOWN", "RIGHT", "CTRL SELECT", "LEFT", "x", "DOWN"}},
};

TEST(BlockCells, TypingLeavesTheCellsAFreshRedisplayDraws) {
  // Each case gets a harness of its own, so marks, modes and screen contents of one cannot reach
  // the next.
  for (const BlockCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.Open("F.TXT", c.text);
    h.Keys(c.keys).Run();
    // A case that leaves its line open would not show the state meant to be compared here. The
    // assertion also ends the whole test, so the cases after it do not run.
    ASSERT_FALSE(h.editor().edit.lineOpen);
    // The check hands back a description of the first difference it reports, and nullopt when the
    // screen agrees.
    EXPECT_EQ(FreshRedisplayMismatch(h.editor()), std::nullopt);
  }
}

constexpr char kThirtyLines[] =
    "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n16\r\n17\r\n1"
    "8\r\n19\r\n20\r\n21\r\n22\r\n23\r\n24\r\n25\r\n26\r\n27\r\n28\r\n29\r\n30\r\n";

// Commands that leave the block's cells as a fresh redisplay draws them,
// where drawing them the short way once left a cell too many or too few.
const BlockCase kCommandCases[] = {
    {"a word move onto an empty line of the block that shows its cell",
     "abc\r\n\r\ndef\r\n",
     {"SELECT", "DOWN", "DOWN", "CTRL SELECT", "UP", "UP", "SHIFT RIGHT", "CTRL RIGHT"}},
    {"RIGHT from a line end onto an empty line of the block",
     "abc\r\n\r\ndef\r\n",
     {"SELECT", "DOWN", "DOWN", "CTRL SELECT", "UP", "UP", "SHIFT RIGHT", "RIGHT"}},
    {"LEFT from a line start back onto an empty line of the block",
     "abc\r\n\r\ndef\r\n",
     {"SELECT", "DOWN", "DOWN", "CTRL SELECT", "LEFT"}},
    {"typing past the end mark at the end of the file's last line",
     "abc\r\ndef",
     {"SELECT", "DOWN", "CTRL SELECT", "SHIFT RIGHT", "x", "y", "UP"}},
    {"RETURN on the empty last line that ends the block",
     "abc\r\n",
     {"SELECT", "DOWN", "CTRL SELECT", "RETURN", "UP"}},
    {"RETURN at the end of the block's last line, whose new line carries the end",
     "abc\r\ndef\r\nghi\r\n",
     {"SELECT", "CTRL SELECT", "SHIFT RIGHT", "RETURN", "DOWN"}},
    {"SHIFT COMPOSE bringing a line of the block up past its begin",
     "abc\r\ndef\r\nghi\r\n",
     {"DOWN", "SELECT", "DOWN", "CTRL SELECT", "SHIFT COMPOSE", "DOWN"}},
    {"SHIFT COMPOSE of a block's two lines",
     "abc\r\ndef\r\nghi\r\n",
     {"SELECT", "DOWN", "CTRL SELECT", "SHIFT COMPOSE"}},
    {"CTRL COMPOSE at the block's end",
     "abc\r\ndef\r\n",
     {"SELECT", "CTRL SELECT", "SHIFT RIGHT", "CTRL COMPOSE"}},
    {"SHIFT REMOVE of the block's last line",
     "abc\r\n\r\ndef\r\n",
     {"SELECT", "DOWN", "CTRL SELECT", "SHIFT REMOVE"}},
    {"SHIFT REMOVE of an empty first line of the block",
     "\r\nabc\r\ndef\r\n",
     {"SELECT", "DOWN", "CTRL SELECT", "UP", "SHIFT REMOVE"}},
    {"DEL joining the line after the block's end",
     "abc\r\ndef\r\n",
     {"SELECT", "CTRL SELECT", "DOWN", "DEL"}},
    {"REMOVE joining an empty end line to the block's first",
     "abc\r\n\r\ndef\r\n",
     {"SELECT", "DOWN", "CTRL SELECT", "UP", "SHIFT RIGHT", "REMOVE"}},
    {"typing on an empty line of the block that shows its cell",
     "abc\r\n\r\ndef\r\n",
     {"SELECT", "DOWN", "DOWN", "CTRL SELECT", "UP", "x", "y", "UP"}},
    {"typing on the empty line of the block, seen while the line is open",
     "abc\r\n\r\ndef\r\n",
     {"SELECT", "DOWN", "DOWN", "CTRL SELECT", "UP", "x"}},
    {"UP from row 1 onto the block's line whose block begins inside it",
     kThirtyLines,
     {"DOWN", "SELECT", "CTRL SELECT", "x", "y", "SHIFT DOWN", "DOWN", "DOWN", "DOWN", "SHIFT UP",
      "UP", "UP"}},
    {"DOWN from the last row onto the block's line whose block begins inside it",
     kThirtyLines,
     {"RESUME", "2", "3", "RETURN", "SELECT", "CTRL SELECT", "x", "y", "RESUME", "1", "RETURN",
      "SHIFT DOWN", "DOWN"}},
    {"RETURN in overwrite mode from the bottom row onto an empty line of the block",
     "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n"
     "16\r\n17\r\n18\r\n19\r\n20\r\n21\r\n22\r\n\r\n24\r\n",
     {"SHIFT DOWN", "SELECT", "DOWN", "CTRL SELECT", "UP", "INSERT", "RETURN", "INSERT"}},
    {"RETURN in overwrite mode off the block's last line",
     "abc\r\ndef\r\nghi\r\n",
     {"SELECT", "CTRL SELECT", "INSERT", "RETURN", "x", "INSERT", "UP"}},
    {"a tab typed on an empty line of the block, then REMOVE",
     "abc\r\n\r\ndef\r\n",
     {"SELECT", "DOWN", "DOWN", "CTRL SELECT", "UP", "SHIFT TAB", "LEFT", "REMOVE"}},
};

// Unlike the test above, this one takes cases that end with the line still open as well as closed
// ones, and the state after the last key chooses the check. A key added to or dropped from the end
// of a list can therefore change which comparison the case gets.
TEST(BlockCells, CommandsLeaveTheCellsAFreshRedisplayDraws) {
  for (const BlockCase& c : kCommandCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.Open("F.TXT", c.text);
    h.Keys(c.keys).Run();
    // An open line is held to the reverse cells the records give.
    if (h.editor().edit.lineOpen) {
      // Here the cells on the screen are compared with those worked out from the editor's state,
      // and the continue below keeps the open line from reaching the redisplay check.
      EXPECT_EQ(ReverseCells(h), ExpectedReverseCells(h.editor()));
      continue;
    }
    EXPECT_EQ(FreshRedisplayMismatch(h.editor()), std::nullopt);
  }
}

}  // namespace
}  // namespace zek::testing
