// The block's reverse cells as typing leaves them, drawn key by key, are
// those a fresh redisplay of the same text draws: on a row drawn anew while
// the line is open (its marks carried with the text after the cursor), and
// on a line of the block that RETURN leaves empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/screen_check.h"

namespace zek::testing {
namespace {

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
  for (const BlockCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.Open("F.TXT", c.text);
    h.Keys(c.keys).Run();
    ASSERT_FALSE(h.editor().edit.lineOpen);
    EXPECT_EQ(FreshRedisplayMismatch(h.editor()), std::nullopt);
  }
}

}  // namespace
}  // namespace zek::testing
