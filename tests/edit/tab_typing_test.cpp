// Tabs while typing: SHIFT TAB stores a real tab over the columns TAB's
// spaces would fill, closing a line lays its tabs out again where typing
// moved them, and typing inside a tab's columns first turns it into spaces.
#include <gtest/gtest.h>

#include "app/typed_slots.h"
#include "display/redisplay.h"
#include "display/status_line.h"
#include "edit/tab_edits.h"
#include "edit/typing.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/text_builder.h"
#include "text/file_form.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

// A stored tab of `columns` columns: 09h and its fillers.
std::string Tab(int columns) {
  return "\t" + std::string(static_cast<std::size_t>(columns - 1), '\x02');
}

struct Setup {
  std::vector<std::string> lines = {""};
  int line = 1;
  int col = 1;
  bool insert = true;
  int tab = 8;
};

void Prepare(Harness& h, const Setup& s) {
  h.Start();
  Editor& e = h.editor();
  e.settings.tabWidth.Set(s.tab);
  if (!s.insert) ToggleInsertMode(e, e);
  ShowText(e, s.lines, {s.line, s.col, 1});
}

void ExpectConsistent(Harness& h) {
  const auto chain = CheckChain(h.editor());
  EXPECT_FALSE(chain) << *chain;
  const auto screen = TextAreaMismatch(h.editor());
  EXPECT_FALSE(screen) << *screen;
}

struct Case {
  const char* name;
  Setup setup;
  std::vector<std::string_view> keys;
  std::vector<std::string> text;  // the records once the line is closed
  int col;                        // the cursor's column afterwards
};

const Case kCases[] = {
    {"SHIFT TAB at column 1, width 8", {}, {"SHIFT TAB", "x"}, {Tab(8) + "x"}, 10},
    {"SHIFT TAB at column 5, width 8",
     {{"abcd"}, 1, 5},
     {"SHIFT TAB", "x"},
     {"abcd" + Tab(4) + "x"},
     10},
    {"SHIFT TAB at column 8, width 8",
     {{"abcdefg"}, 1, 8},
     {"SHIFT TAB", "x"},
     {"abcdefg" + Tab(1) + "x"},
     10},
    {"SHIFT TAB at column 1, width 4",
     {{""}, 1, 1, true, 4},
     {"SHIFT TAB", "x"},
     {Tab(4) + "x"},
     6},
    {"SHIFT TAB at column 5, width 4",
     {{"abcd"}, 1, 5, true, 4},
     {"SHIFT TAB", "x"},
     {"abcd" + Tab(4) + "x"},
     10},
    {"SHIFT TAB at column 8, width 4",
     {{"abcdefg"}, 1, 8, true, 4},
     {"SHIFT TAB", "x"},
     {"abcdefg" + Tab(1) + "x"},
     10},
    {"SHIFT TAB before text pushes it", {{"abc"}, 1, 2}, {"SHIFT TAB"}, {"a" + Tab(7) + "bc"}, 9},
    {"SHIFT TAB in overwrite mode covers the columns",
     {{"abcdefghij"}, 1, 1, false},
     {"SHIFT TAB"},
     {Tab(8) + "ij"},
     9},
    {"plain TAB still types spaces", {{"ab"}, 1, 3}, {"TAB"}, {"ab      "}, 9},
    {"text typed before a tab moves its stop",
     {{"ab" + Tab(6) + "c"}, 1, 1},
     {"X"},
     {"Xab" + Tab(5) + "c"},
     2},
    {"a tab pushed past its stop spans to the next",
     {{"abcdefg" + Tab(1) + "h"}, 1, 1},
     {"X"},
     {"Xabcdefg" + Tab(8) + "h"},
     2},
    {"width 4: two characters before a tab",
     {{"a" + Tab(3) + "b"}, 1, 1, true, 4},
     {"X", "Y"},
     {"XYa" + Tab(1) + "b"},
     3},
    {"a typed tab before another moves it",
     {{"ab" + Tab(6) + "c"}, 1, 2},
     {"SHIFT TAB"},
     {"a" + Tab(7) + "b" + Tab(7) + "c"},
     9},
    {"typing on the tab's first column pushes it",
     {{"ab" + Tab(6) + "c"}, 1, 3},
     {"X"},
     {"abX" + Tab(5) + "c"},
     4},
    {"typing on a filler turns the tab into spaces",
     {{"ab" + Tab(6) + "c"}, 1, 5},
     {"X"},
     {"ab  X    c"},
     6},
    {"only the tab typed into turns into spaces",
     {{Tab(8) + "a" + Tab(7) + "b"}, 1, 12},
     {"X"},
     {Tab(8) + "a  X     b"},
     13},
    {"overwriting a filler turns the tab into spaces",
     {{"ab" + Tab(6) + "c"}, 1, 5, false},
     {"X"},
     {"ab  X   c"},
     6},
    {"overwriting a tab's first column keeps the columns after it",
     {{"ab" + Tab(6) + "c"}, 1, 3, false},
     {"X"},
     {"abX     c"},
     4},
    {"TAB in overwrite mode over a tab keeps the columns after it",
     {{"ab" + Tab(6) + "c"}, 1, 1, false, 4},
     {"TAB"},
     {"        c"},
     5},
    {"SHIFT TAB in overwrite mode over a tab keeps the columns after it",
     {{"ab" + Tab(6) + "c"}, 1, 1, false, 4},
     {"SHIFT TAB"},
     {Tab(4) + "    c"},
     5},
    {"TAB on a filler turns the tab into spaces first",
     {{"ab" + Tab(6) + "c"}, 1, 4},
     {"TAB"},
     {"ab" + std::string(11, ' ') + "c"},
     9},
    {"RETURN before a tab carries it, laid out anew",
     {{"ab" + Tab(6) + "c", "z"}, 1, 3},
     {"RETURN"},
     {"ab", Tab(8) + "c", "z"},
     1},
    {"RETURN inside a tab splits its spaces",
     {{"ab" + Tab(6) + "c", "z"}, 1, 5},
     {"RETURN"},
     {"ab  ", "    c", "z"},
     1},
    {"RETURN before a tab on the last line",
     {{"ab" + Tab(6) + "c"}, 1, 2},
     {"RETURN"},
     {"a", "b" + Tab(7) + "c"},
     1},
    {"moving over a tab steps through its columns",
     {{"ab" + Tab(6) + "c"}, 1, 1},
     {"RIGHT", "RIGHT", "RIGHT", "RIGHT", "X"},
     {"ab  X    c"},
     6},
    {"WORD RIGHT stops after a tab as after spaces",
     {{"ab" + Tab(6) + "cd"}, 1, 1},
     {"CTRL RIGHT"},
     {"ab" + Tab(6) + "cd"},
     9},
    {"WORD LEFT stops on the word before a tab",
     {{"ab" + Tab(6) + "cd"}, 1, 10},
     {"CTRL LEFT"},
     {"ab" + Tab(6) + "cd"},
     2},
};

TEST(TabTyping, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Prepare(h, c.setup);
    h.Keys(c.keys).Run();
    ExpectConsistent(h);
    EXPECT_EQ(h.editor().edit.curCol - 3, c.col);
    // Any function key closes the line; the row then shows the new layout.
    h.Key("BREAK").Run();
    EXPECT_EQ(Lines(h.editor()), c.text);
    ExpectConsistent(h);
  }
}

TEST(TabTyping, ShiftTabEchoesBlanksAndTheRowShowsTheLayoutOnClosing) {
  Harness h;
  Prepare(h, {{"ab" + Tab(6) + "c"}, 1, 1});
  h.TakeTranscript();
  h.Key("SHIFT TAB").Run();
  EXPECT_EQ(h.TakeTranscript(), std::string(8, ' '));
  EXPECT_EQ(h.RowTrimmed(1), "        ab      c");
  h.Key("BREAK").Run();
  EXPECT_EQ(h.RowTrimmed(1), "        ab      c");
  h.Keys({"LEFT", "X", "BREAK"}).Run();  // onto the tab's last filler
  EXPECT_EQ(h.RowTrimmed(1), "       X ab     c");
}

TEST(TabTyping, ClosingRedrawsOnlyTheRowWhoseTabsMoved) {
  Harness h;
  Prepare(h, {{"ab" + Tab(6) + "c", "second"}, 1, 1});
  h.Key("X").Run();
  EXPECT_EQ(h.RowTrimmed(1), "Xab" + std::string(6, ' ') + "c");  // the tab as it was, pushed
  h.Key("BREAK").Run();
  EXPECT_EQ(h.RowTrimmed(1), "Xab     c");
  EXPECT_EQ(h.RowTrimmed(2), "second");
  ExpectConsistent(h);
}

TEST(TabTyping, BlockMarksFollowTheirCharactersWhenTabsMove) {
  Harness h;
  Prepare(h, {{"ab" + Tab(6) + "cd", "z"}, 1, 1});
  SetBlock(h.editor(), 1, 9, 1, 10);  // "cd"
  const BlockMarks& b = h.editor().block;
  h.Keys({"X", "Y", "BREAK"}).Run();
  EXPECT_EQ(Lines(h.editor())[0], "XYab" + Tab(4) + "cd");
  EXPECT_EQ(b.blockBeginCol - 3, 9);  // still on "c"
  EXPECT_EQ(b.blockEndCol - 3, 10);   // still on "d"
  // A mark on a filler stays inside its tab as the tab shrinks.
  SetBlock(h.editor(), 1, 8, 1, 9);
  h.editor().edit.curCol = kTextStart;
  h.Keys({"Z", "BREAK"}).Run();
  EXPECT_EQ(Lines(h.editor())[0], "ZXYab" + Tab(3) + "cd");
  EXPECT_EQ(b.blockBeginCol - 3, 8);  // the tab's last column
  EXPECT_EQ(b.blockEndCol - 3, 9);    // "c"
}

TEST(TabTyping, BlockMarksTravelThroughReturnBesideTheTail) {
  // The tail holds fillers now, so the marks cannot be bytes among them.
  Harness h;
  Prepare(h, {{"a" + Tab(7) + "bc", "z"}, 1, 2});
  SetBlock(h.editor(), 1, 3, 1, 10);  // from a filler to "c"
  const BlockMarks& b = h.editor().block;
  h.Keys({"RETURN", "BREAK"}).Run();
  EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"a", Tab(8) + "bc", "z"}));
  EXPECT_EQ(b.blockBeginLine, h.editor().edit.curLine);
  EXPECT_EQ(b.blockEndLine, h.editor().edit.curLine);
  EXPECT_EQ(b.blockBeginCol - 3, 2);  // the filler, inside the tab
  EXPECT_EQ(b.blockEndCol - 3, 10);   // "c"
}

TEST(TabTyping, ATabThatCannotGrowInAFullSegmentIsKept) {
  Harness h;
  const std::string rest = std::string(0xFF70, 'q');
  Prepare(h, {{"first", "abcdefg" + Tab(1) + rest}, 2, 1});
  h.Type(std::string(200, 'a')).Run();  // until the line is full
  const std::size_t typed = CursorLine(h.editor()).size() - 8 - rest.size();
  ASSERT_GT(typed, 0u);
  ASSERT_LT(typed, 200u);
  ASSERT_NE(typed % 8, 0u) << "the tab would not move";
  h.Key("BREAK").Run();
  // Laid out, the tab would take 8 - typed % 8 columns; there is no room.
  EXPECT_EQ(Lines(h.editor()).back(), std::string(typed, 'a') + "abcdefg" + Tab(1) + rest);
  const auto chain = CheckChain(h.editor());
  EXPECT_FALSE(chain) << *chain;
}

struct IndexCase {
  const char* name;
  std::string before;
  std::string after;
  std::vector<std::size_t> indices;  // of `before`
  std::vector<std::size_t> expected;
};

TEST(TabTyping, LaidOutIndexKeepsBytesWithTheirCharacters) {
  const IndexCase cases[] = {
      {"no tabs", "abc", "abc", {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"a grown tab", "X" + Tab(2) + "c", "X" + Tab(7) + "c", {0, 1, 2, 3, 4}, {0, 1, 2, 8, 9}},
      {"a shrunk tab",
       "X" + Tab(6) + "c",
       "X" + Tab(2) + "c",
       {1, 2, 3, 6, 7, 8},
       {1, 2, 2, 2, 3, 4}},
      {"stray fillers are dropped",
       "\x02\x02"
       "ab",
       "ab",
       {0, 1, 2, 3},
       {0, 0, 0, 1}},
      {"past the end moves with the length",
       "a" + Tab(2) + "b",
       "a" + Tab(4) + "b",
       {4, 5},
       {6, 7}},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::span<const std::uint8_t> before(
        reinterpret_cast<const std::uint8_t*>(c.before.data()), c.before.size());
    const std::span<const std::uint8_t> after(reinterpret_cast<const std::uint8_t*>(c.after.data()),
                                              c.after.size());
    for (std::size_t i = 0; i < c.indices.size(); ++i) {
      EXPECT_EQ(LaidOutIndex(before, after, c.indices[i]), c.expected[i])
          << "index " << c.indices[i];
    }
  }
}

TEST(SlotTyping, ASlotInUseIsStoredAndSavedBackAsItsCharacter) {
  Harness h;
  Prepare(h, {{"ab"}, 1, 3});
  const auto euro = h.editor().charTable.SlotForCodePoint(U'\u20AC');
  ASSERT_TRUE(euro);
  h.Code(KeyCode::Character(*euro)).Key("BREAK").Run();
  EXPECT_EQ(Lines(h.editor()),
            (std::vector<std::string>{"ab" + std::string(1, static_cast<char>(*euro))}));
  ExpectConsistent(h);
}

TEST(SlotTyping, AFreeSlotByteIsRefused) {
  Harness h;
  Prepare(h, {{"ab"}, 1, 3});
  h.TakeTranscript();
  h.Code(KeyCode::Character(CharTable::kSlotBytes[0])).Run();
  EXPECT_EQ(Bells(h.TakeTranscript()), 1);
  EXPECT_EQ(CursorLine(h.editor()), "ab");
}

TEST(SlotTyping, TheKeyboardGetsSlotsOnlyForAUtf8TextWithRoomInTheTable) {
  Harness h;
  h.Start();
  Editor& e = h.editor();
  TypedSlots& slots = e.typedSlots;
  const auto euro = slots.SlotFor(U'\u20AC');
  ASSERT_TRUE(euro);
  EXPECT_EQ(slots.SlotFor(U'\u20AC'), euro);  // the same character, the same slot
  e.form.encoding = TextEncoding::kEightBit;
  EXPECT_FALSE(slots.SlotFor(U'\u2603'));
  e.form.encoding = TextEncoding::kUtf8;
  for (char32_t c = 0x4E00; e.charTable.slotsTaken() < CharTable::kSlotBytes.size(); ++c) {
    ASSERT_TRUE(slots.SlotFor(c));
  }
  EXPECT_FALSE(slots.SlotFor(U'\u2603'));
  EXPECT_EQ(slots.SlotFor(U'\u20AC'), euro);
}

}  // namespace
}  // namespace zek::testing
