// The block marks: the order rules of SELECT and CTRL SELECT, the marks
// following their characters through typing and RETURN, the highlighting and
// the rendition while the cursor moves, and the block un-defined when one of
// its lines has to leave memory.
#include <gtest/gtest.h>

#include "blocks/block_view.h"
#include "console/attributes.h"
#include "display/redisplay.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/text_builder.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

struct MarkCase {
  const char* name;
  std::vector<std::string_view> keys;
  bool begun;
  bool ended;
  std::optional<std::string> blockText;  // when both marks are set
  bool reverseOn;
};

const MarkCase kDefinitionCases[] = {
    {"SELECT in the middle of a line begins the block at its column 1",
     {"DOWN", "DOWN", "RIGHT", "RIGHT", "SELECT"},
     true,
     false,
     std::nullopt,
     false},
    {"CTRL SELECT in the middle of a line ends it with the whole line",
     {"DOWN", "RIGHT", "CTRL SELECT", "UP", "SELECT"},
     true,
     true,
     "line 1\nline 2\n",
     true},
    {"both on one line make a one-line block with the rendition reverse",
     {"RIGHT", "RIGHT", "SELECT", "RIGHT", "CTRL SELECT"},
     true,
     true,
     "line 1\n",
     true},
    {"SELECT below the end mark drops the end mark",
     {"CTRL SELECT", "DOWN", "DOWN", "SELECT"},
     true,
     false,
     std::nullopt,
     false},
    {"CTRL SELECT above the begin mark drops the begin mark",
     {"DOWN", "DOWN", "SELECT", "UP", "CTRL SELECT"},
     false,
     true,
     std::nullopt,
     false},
    {"SELECT, two lines down, CTRL SELECT: three lines",
     {"SELECT", "DOWN", "DOWN", "CTRL SELECT"},
     true,
     true,
     "line 1\nline 2\nline 3\n",
     true},
    {"CTRL SELECT first, then SELECT above it",
     {"DOWN", "DOWN", "CTRL SELECT", "UP", "UP", "SELECT"},
     true,
     true,
     "line 1\nline 2\nline 3\n",
     true},
    {"SELECT again moves the begin mark",
     {"SELECT", "DOWN", "SELECT", "DOWN", "CTRL SELECT"},
     true,
     true,
     "line 2\nline 3\n",
     true},
    {"CTRL SELECT again moves the end mark up",
     {"SELECT", "DOWN", "DOWN", "CTRL SELECT", "UP", "CTRL SELECT"},
     true,
     true,
     "line 1\nline 2\n",
     true},
    {"the cursor below the block keeps the rendition normal",
     {"SELECT", "CTRL SELECT", "DOWN"},
     true,
     true,
     "line 1\n",
     false},
    {"SHIFT SELECT un-defines the block",
     {"SELECT", "DOWN", "CTRL SELECT", "SHIFT SELECT"},
     false,
     false,
     std::nullopt,
     false},
    {"the file's last line ends the block with its last character",
     {"SHIFT NEXT SCREEN", "SELECT", "CTRL SELECT"},
     true,
     true,
     "line 10\n",
     true},
};

void ExpectMarksShown(Harness& h, const std::string& name) {
  auto broken = MarkViolation(h.editor());
  EXPECT_FALSE(broken) << name << ": " << *broken;
  EXPECT_EQ(ReverseCells(h), ExpectedReverseCells(h.editor())) << name;
  auto chain = CheckChain(h.editor());
  EXPECT_FALSE(chain) << name << ": " << *chain;
}

TEST(BlockMarks, DefinitionFollowsTheOrderRules) {
  for (const MarkCase& c : kDefinitionCases) {
    Harness h;
    h.Start();
    ShowText(h.editor(), NumberedLines(10));
    h.Keys(c.keys).Run();
    const BlockMarks& b = h.editor().block;
    EXPECT_EQ(b.blockBegun, c.begun) << c.name;
    EXPECT_EQ(b.blockEnded, c.ended) << c.name;
    EXPECT_EQ(BlockText(h.editor()), c.blockText) << c.name;
    EXPECT_EQ(b.reverseOn, c.reverseOn) << c.name;
    EXPECT_EQ(AttrReverse(h.terminal().rendition()), c.reverseOn) << c.name;
    ExpectMarksShown(h, c.name);
    // DO acts exactly when both marks are set; without them it only beeps.
    h.TakeTranscript();
    h.Key("DO").Key("X").Run();
    const std::string sent = h.TakeTranscript();
    const bool asked = sent.find("Do what?") != std::string::npos;
    EXPECT_EQ(asked, c.begun && c.ended) << c.name;
    EXPECT_EQ(Bells(sent), 1) << c.name;
  }
}

struct TypingCase {
  const char* name;
  std::vector<std::string_view> keys;
  std::vector<std::string> text;
  std::string blockText;
};

// Over "abcdef", "ghijkl", "mnopqr", in insert mode unless the keys say.
const TypingCase kTypingCases[] = {
    {"text typed at column 1 of the first line stays outside",
     {"SELECT", "DOWN", "CTRL SELECT", "UP", "X", "Y"},
     {"XYabcdef", "ghijkl", "mnopqr"},
     "abcdef\nghijkl\n"},
    {"text typed inside the block is in it",
     {"SELECT", "CTRL SELECT", "RIGHT", "RIGHT", "Z"},
     {"abZcdef", "ghijkl", "mnopqr"},
     "abZcdef\n"},
    {"text typed at the end of the last line is in it",
     {"SELECT", "CTRL SELECT", "SHIFT RIGHT", "Q"},
     {"abcdefQ", "ghijkl", "mnopqr"},
     "abcdefQ\n"},
    {"text typed on the line above stays outside",
     {"DOWN", "SELECT", "CTRL SELECT", "UP", "W"},
     {"Wabcdef", "ghijkl", "mnopqr"},
     "ghijkl\n"},
    {"RETURN in the middle of the last line takes the end to the new line",
     {"SELECT", "DOWN", "CTRL SELECT", "RIGHT", "RIGHT", "RETURN"},
     {"abcdef", "gh", "ijkl", "mnopqr"},
     "abcdef\ngh\nijkl\n"},
    {"RETURN at the end of the last line: the new line carries the line end",
     {"SELECT", "CTRL SELECT", "SHIFT RIGHT", "RETURN"},
     {"abcdef", "", "ghijkl", "mnopqr"},
     "abcdef\n\n"},
    {"RETURN at column 1 of the first line takes the begin down with its character",
     {"SELECT", "DOWN", "CTRL SELECT", "UP", "RETURN"},
     {"", "abcdef", "ghijkl", "mnopqr"},
     "abcdef\nghijkl\n"},
    {"RETURN and typing in the first line split it inside the block",
     {"SELECT", "DOWN", "CTRL SELECT", "UP", "RIGHT", "RIGHT", "RETURN", "x"},
     {"ab", "xcdef", "ghijkl", "mnopqr"},
     "ab\nxcdef\nghijkl\n"},
    {"overwrite mode leaves the columns where they are",
     {"INSERT", "SELECT", "CTRL SELECT", "RIGHT", "Z", "Z"},
     {"aZZdef", "ghijkl", "mnopqr"},
     "aZZdef\n"},
    {"RETURN on the file's last line leaves the end on the line end of its first part",
     {"DOWN", "DOWN", "SELECT", "RIGHT", "RIGHT", "CTRL SELECT", "x", "RETURN"},
     {"abcdef", "ghijkl", "mnx", "opqr"},
     "mnx\n"},
    {"RETURN at column 1 of the file's last line takes the whole block down",
     {"DOWN", "DOWN", "SELECT", "CTRL SELECT", "SHIFT LEFT", "RETURN"},
     {"abcdef", "ghijkl", "", "mnopqr"},
     "mnopqr\n"},
    {"RETURN after typing in front of the last line's block takes it down",
     {"DOWN", "DOWN", "SELECT", "CTRL SELECT", "SHIFT LEFT", "x", "y", "RETURN"},
     {"abcdef", "ghijkl", "xy", "mnopqr"},
     "mnopqr\n"},
    {"typing in front of the last line's block keeps both marks on their characters",
     {"DOWN", "DOWN", "SELECT", "CTRL SELECT", "SHIFT LEFT", "x", "y"},
     {"abcdef", "ghijkl", "xymnopqr"},
     "mnopqr\n"},
    {"typing on the last line of the file keeps the end on its column",
     {"DOWN", "DOWN", "SELECT", "CTRL SELECT", "SHIFT RIGHT", "LEFT", "x"},
     {"abcdef", "ghijkl", "mnopqxr"},
     "mnopqxr"},
};

TEST(BlockMarks, FollowTheirCharactersThroughTypingAndReturn) {
  for (const TypingCase& c : kTypingCases) {
    Harness h;
    h.Start();
    ShowText(h.editor(), {"abcdef", "ghijkl", "mnopqr"});
    h.Keys(c.keys).Key("LEFT").Key("RIGHT").Run();  // the line closed again
    EXPECT_EQ(Lines(h.editor()), c.text) << c.name;
    EXPECT_EQ(BlockText(h.editor()), c.blockText) << c.name;
    ExpectMarksShown(h, c.name);
  }
}

// SHIFT REMOVE of the begin mark's line moves the mark down, keeping its
// column; onto the end mark's line it keeps the column only up to the end
// mark (the end set on a character, as deleting and typing leave it).
TEST(BlockMarks, ShiftRemoveKeepsTheBeginBeforeTheEndOnTheLineBelow) {
  struct Case {
    const char* name;
    Offset beginCol;  // text positions, the first at kTextStart
    Offset endCol;
    std::string blockText;
  } const cases[] = {
      {"a begin right of the end starts at column 1", kTextStart + 4, kTextStart, "g"},
      {"a begin left of the end keeps its column", kTextStart + 1, kTextStart + 3, "hij"},
      {"a begin on the end's column keeps it", kTextStart + 2, kTextStart + 2, "i"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.Start();
    ShowText(h.editor(), {"abcdef", "ghijkl", "mnopqr"});
    Editor& e = h.editor();
    BlockMarks& b = e.block;
    b.blockBeginLine = RecordOfLine(e, 1);
    b.blockBeginCol = c.beginCol;
    b.blockEndLine = RecordOfLine(e, 2);
    b.blockEndCol = c.endCol;
    b.blockBegun = b.blockEnded = true;
    HighlightBlock(e, e);
    PlaceCursor(e, e);
    h.Key("SHIFT REMOVE").Run();
    EXPECT_EQ(Lines(e), (std::vector<std::string>{"ghijkl", "mnopqr"})) << c.name;
    EXPECT_EQ(BlockText(e), c.blockText) << c.name;
    ExpectMarksShown(h, c.name);
  }
}

// While the line is open the marks travel in the line tail; the screen shows
// the block as it will be once the line closes.
TEST(BlockMarks, TypedTextInFrontOfTheBlockIsNotShownReversed) {
  Harness h;
  h.Start();
  ShowText(h.editor(), {"abcdef", "ghijkl"});
  h.Keys({"SELECT", "DOWN", "CTRL SELECT", "UP", "X"}).Run();
  EXPECT_NE(h.Attr(1, 1), 0x0F) << "the typed X lies outside the block";
  EXPECT_EQ(h.Attr(1, 2), 0x0F);
}

TEST(BlockMarks, RenditionFollowsTheCursorInAndOut) {
  Harness h;
  h.Start();
  ShowText(h.editor(), NumberedLines(10));
  h.Keys({"DOWN", "DOWN", "DOWN", "SELECT", "DOWN", "DOWN", "CTRL SELECT"}).Run();
  struct Step {
    std::string_view key;
    bool reverse;
  };
  // The block is lines 4 to 6; the cursor starts on line 6.
  const Step steps[] = {
      {"DOWN", false}, {"UP", true},   {"UP", true},           {"UP", true},
      {"UP", false},   {"DOWN", true}, {"NEXT SCREEN", false}, {"SHIFT PREV SCREEN", false}};
  for (const Step& s : steps) {
    h.Key(s.key).Run();
    EXPECT_EQ(h.editor().block.reverseOn, s.reverse)
        << s.key << " to line " << h.editor().edit.lineNumber;
    EXPECT_EQ(AttrReverse(h.terminal().rendition()), s.reverse) << s.key;
    ExpectMarksShown(h, std::string(s.key));
  }
}

// Moving to the end of a large text takes the block's line out of memory:
// the block goes, the user is told and a key awaited.
TEST(BlockMarks, ALineLeavingMemoryUndefinesTheBlockWithAWarning) {
  std::string file;
  for (const std::string& line : NumberedLines(12000)) file += line + "\r\n";
  Harness h;
  h.Open("big.txt", file);
  bool warned = false;
  h.Keys({"SELECT", "DOWN", "CTRL SELECT", "SHIFT NEXT SCREEN"}).Checkpoint([&](Harness& at) {
    warned = at.RowTrimmed(10).find("WARNING: The block has been un-defined.") != std::string::npos;
    at.Key("SPACE");
  });
  h.Run();
  EXPECT_TRUE(warned);
  EXPECT_FALSE(h.editor().block.blockBegun);
  EXPECT_FALSE(h.editor().block.blockEnded);
  EXPECT_EQ(h.editor().edit.lineNumber, 12001u);
  ExpectMarksShown(h, "after the warning");
  auto screen = TextAreaMismatch(h.editor());
  EXPECT_FALSE(screen) << *screen;
}

}  // namespace
}  // namespace zek::testing

namespace zek::testing {
namespace {

// Typing fills the window until text has to go out at its end, where the
// block is: the warning clears the screen in the middle of the key, and the
// screen is drawn again before the next one.
TEST(BlockMarks, AWarningWhileTypingLeavesTheScreenDrawn) {
  std::string file;
  for (const std::string& line : NumberedLines(12000)) file += line + "\r\n";
  Harness h;
  h.Open("big.txt", file);
  Editor& e = h.editor();
  const int last = static_cast<int>(RecordCount(e));
  SetBlock(e, last - 2, 1, last - 1, 1);
  bool warned = false;
  for (int i = 0; i < 40000 && !warned; ++i) {
    h.Key(i % 60 == 59 ? "RETURN" : "x").Checkpoint([&](Harness& at) {
      if (at.RowTrimmed(22).find("Press any key to continue.") == std::string::npos) return;
      warned = true;
      at.Key("SPACE");
    });
    h.Run();
  }
  ASSERT_TRUE(warned);
  EXPECT_FALSE(e.block.blockBegun || e.block.blockEnded);
  auto screen = TextAreaMismatch(e);
  EXPECT_FALSE(screen) << *screen;
  EXPECT_EQ(h.CursorRow(), e.edit.cursorRow);
  EXPECT_EQ(h.CursorCol(), e.edit.curCol - 2 - e.edit.hOffset);
  ExpectMarksShown(h, "after the warning");
}

}  // namespace
}  // namespace zek::testing

namespace zek::testing {
namespace {

// Text coming in after the window and going out before it moves the block's
// records (compaction, page-ins): the marks stay on their lines.
TEST(BlockMarks, FollowTheirLinesWhileTextComesAndGoes) {
  std::string file;
  for (const std::string& line : NumberedLines(12000)) file += line + " " + Letters(60) + "\r\n";
  Harness h;
  h.Open("big.txt", file);
  std::vector<std::string_view> keys;
  for (int i = 0; i < 50; ++i) keys.push_back("CTRL DOWN");
  keys.insert(keys.end(), {"SELECT", "DOWN", "CTRL SELECT"});
  for (int i = 0; i < 40; ++i) keys.push_back("CTRL DOWN");
  for (int i = 0; i < 40; ++i) keys.push_back("CTRL UP");
  bool warned = false;
  h.Keys(keys).Checkpoint(
      [&](Harness& at) { warned = at.RowTrimmed(22).find("Press any key") != std::string::npos; });
  h.Run();
  ASSERT_FALSE(warned);
  Editor& e = h.editor();
  ASSERT_GT(e.pageIns, 0u) << "text came in";
  EXPECT_EQ(BlockText(e), "line 501 " + Letters(60) + "\nline 502 " + Letters(60) + "\n");
  EXPECT_EQ(e.edit.lineNumber, 502u);
  ExpectMarksShown(h, "back at the block");
}

}  // namespace
}  // namespace zek::testing

namespace zek::testing {
namespace {

// RETURN with the view shifted right draws the screen anew from column 1;
// with lines of several KB that brings text in, which closes the open line
// while the end mark (CTRL SELECT on a line without a begin mark sets it on
// the line end) waits in the line tail. It goes down with the text after
// the cursor all the same, and never stands past the end of the line left
// above.
TEST(BlockMarks, ReturnFarRightCarriesTheEndMarkInTheTailWhileTextComesIn) {
  std::string file;
  for (int i = 0; i < 40; ++i) file += std::string(8000, static_cast<char>('a' + i % 26)) + "\r\n";
  Harness h;
  h.WriteFile("several.txt", file);
  h.Start("several.txt");
  std::vector<std::string_view> keys(200, "RIGHT");
  keys.insert(keys.end(), {"CTRL SELECT", "LEFT", "LEFT", "LEFT", "x", "KEYPAD ENTER"});
  h.Keys(keys).Run();
  ASSERT_GT(h.editor().pageIns, 0u) << "text came in";
  auto marks = MarkViolation(h.editor());
  EXPECT_FALSE(marks) << *marks;
  h.Keys({"LEFT", "RIGHT"}).Run();  // the line closed again
  marks = MarkViolation(h.editor());
  EXPECT_FALSE(marks) << *marks;
  const Editor& e = h.editor();
  EXPECT_TRUE(e.block.blockEnded);
  EXPECT_EQ(e.block.blockEndLine, e.edit.curLine) << "on the line sent down";
  EXPECT_EQ(RecordText(e, e.edit.curLine), std::string(8000 - 197, 'a'));
}

}  // namespace
}  // namespace zek::testing
