// Each command that changes the text is one step of the history: one SHIFT
// CANCEL gives back the text, the cursor, its row, the view and the block
// marks; a replace at any size and a DO on a large block are followed
// without dropping the steps before them; a typing run stays one step when
// the recovery file is written in the middle of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editor.h"
#include "app/recovery.h"
#include "edit/undo.h"
#include "harness/harness.h"
#include "text/history.h"

namespace zek::testing {
namespace {

// 80 lines with the letter o all over them; line 40 reaches far to the right.
std::string StepText() {
  std::string text;
  for (int i = 1; i <= 80; ++i) {
    text += "line " + std::to_string(i) + " one two\tthree o-o";
    if (i == 40) text += std::string(120, 'w') + " far o";
    text += '\n';
  }
  return text;
}

// The cursor on line 40 below the top of the screen, a block on lines 35 to
// 37 above it.
const std::vector<std::string_view> kToLine40 = {
    "NEXT SCREEN", "NEXT SCREEN", "UP",    "UP",     "UP",    "UP",   "UP",          "UP",
    "UP",          "UP",          "UP",    "SELECT", "DOWN",  "DOWN", "CTRL SELECT", "DOWN",
    "DOWN",        "DOWN",        "RIGHT", "RIGHT",  "RIGHT", "RIGHT"};

struct StepCase {
  const char* name;
  std::vector<std::string_view> moves;  // after kToLine40, not part of the step
  std::vector<std::string_view> change;
  bool changes = true;  // false: the text stays and no step is made
};

std::vector<std::string> TextRows(Harness& h) {
  std::vector<std::string> rows = h.Screen();
  rows.resize(22);
  return rows;
}

class OneStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(OneStep, OneUndoPutsTextCursorViewAndMarksBack) {
  const StepCase& c = GetParam();
  const std::string text = StepText();
  Harness h;
  h.Open("a.txt", text);
  h.Keys(kToLine40).Run();
  h.Keys(c.moves).Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  const ViewState before = CurrentView(h.editor());
  ASSERT_TRUE(before.blockBegun && before.blockEnded);
  const std::vector<std::string> rows = TextRows(h);
  const std::int64_t done = h.editor().history.done;

  h.Keys(c.change).Run();
  if (!c.changes) {
    EXPECT_EQ(h.editor().history.done, done) << "no step";
    EXPECT_FALSE(h.editor().edit.textChanged);
    h.Key("EXIT").Run();
    EXPECT_EQ(h.ReadFile("a.txt"), text);
    return;
  }
  ASSERT_TRUE(h.editor().edit.textChanged);
  h.Key("EXIT").Run();
  const std::string changed = h.ReadFile("a.txt");
  ASSERT_NE(changed, text);

  h.Key("SHIFT CANCEL").Run();
  EXPECT_EQ(CurrentView(h.editor()), before);
  EXPECT_EQ(TextRows(h), rows);
  EXPECT_FALSE(CanUndo(h.editor().history)) << "one step, and only one";
  EXPECT_TRUE(h.editor().edit.textChanged) << "undone past the saved text";
  h.Key("CTRL CANCEL").Run();
  EXPECT_FALSE(h.editor().edit.textChanged) << "redone to the saved text";
  h.Keys({"SHIFT CANCEL", "EXIT"}).Run();
  EXPECT_EQ(h.ReadFile("a.txt"), text);
  h.Keys({"CTRL CANCEL", "EXIT"}).Run();
  EXPECT_EQ(h.ReadFile("a.txt"), changed);
  ASSERT_FALSE(h.ended()) << h.exitMessage();
}

const StepCase kStepCases[] = {
    {"TypingRun", {}, {"a", "b", "SPACE", "c"}},
    {"Return", {}, {"RETURN"}},
    {"Del", {}, {"DEL"}},
    {"Remove", {}, {"REMOVE"}},
    {"CtrlRemove", {}, {"CTRL REMOVE"}},
    {"ShiftRemove", {}, {"SHIFT REMOVE"}},
    {"JoinNext", {"SHIFT RIGHT"}, {"REMOVE"}},
    {"JoinBack", {"SHIFT LEFT"}, {"DEL"}},
    {"TransposeChars", {}, {"CTRL COMPOSE"}},
    {"TransposeLines", {}, {"SHIFT COMPOSE"}},
    {"Compose", {}, {"COMPOSE", "e"}},
    {"ReplaceAll", {}, {"SHIFT FIND", "o", "RETURN", "0", "RETURN", "9", "9", "RETURN", "n"}},
    {"ReplaceConfirmed",
     {},
     {"SHIFT FIND", "o", "RETURN", "0", "RETURN", "4", "RETURN", "y", "y", "n", "y", "n"}},
    {"ReplaceBackward", {}, {"SHIFT FIND", "UP", "o", "RETURN", "0", "RETURN", "9", "RETURN", "n"}},
    {"WildReplace", {}, {"SHIFT ADDTNL OPTIONS", "o", "RETURN", "Q", "RETURN", "5", "RETURN", "n"}},
    {"DoInsertHere", {}, {"DO", "INSERT HERE"}},
    {"DoRemove", {}, {"DO", "REMOVE"}},
    {"MacroPlay",
     {"CTRL DO", "F17", "a", "RETURN", "b", "DOWN", "SHIFT REMOVE", "CTRL COMPOSE", "CTRL RETURN"},
     {"F17"}},
    {"TabWidth", {}, {"SHIFT MAIN SCREEN", "RETURN", "RETURN", "RETURN", "4", "x"}, false},
};

INSTANTIATE_TEST_SUITE_P(Commands, OneStep, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cursor on the window's first record, which no link names (the first
// line as loaded): the marks below it are found all the same, and undo puts
// them back.
TEST(OneStepFromTheFirstRecord, TheMarksComeBack) {
  Harness h;
  h.Open("a.txt", "one\ntwo\nthree\nfour\n");
  h.Keys({"DOWN", "SELECT", "DOWN", "CTRL SELECT", "SHIFT PREV SCREEN"}).Run();
  ASSERT_EQ(h.editor().edit.curLine, 0u);
  const ViewState before = CurrentView(h.editor());
  EXPECT_EQ(before.beginLine, 2u);
  EXPECT_EQ(before.endLine, 3u);
  h.Keys({"a", "b", "SHIFT CANCEL"}).Run();
  EXPECT_EQ(CurrentView(h.editor()), before);
  EXPECT_TRUE(h.editor().block.blockBegun && h.editor().block.blockEnded);
}

// A text of several megabytes with the word MATCH on five lines far apart,
// each outside the window the one before leaves.
std::string FarMatches() {
  std::string text;
  const int kMatchLines[] = {10, 50000, 100000, 150000, 199990};
  for (int i = 1; i <= 200000; ++i) {
    text += "line " + std::to_string(i) + " of a text of some megabytes";
    for (const int m : kMatchLines) {
      if (i == m) text += " MATCH here";
    }
    text += '\n';
  }
  return text;
}

std::string Replaced(std::string text, const std::vector<bool>& which) {
  std::size_t at = 0;
  for (const bool replace : which) {
    at = text.find("MATCH", at);
    if (replace) text.replace(at, 5, "done!!");
    at += 5;
  }
  return text;
}

struct FarReplaceCase {
  const char* name;
  std::vector<std::string_view> keys;
  std::vector<bool> replaced;  // which of the five matches
};

class FarReplace : public ::testing::TestWithParam<FarReplaceCase> {};

// Typing on the first line, then the replace: undo gives the typed text back
// byte for byte, a second undo the file as loaded; redo both again.
TEST_P(FarReplace, UndoneAndRedoneWithTheStepsBefore) {
  const FarReplaceCase& c = GetParam();
  const std::string text = FarMatches();
  const std::string typed = "x" + text;
  const std::string replaced = Replaced(typed, c.replaced);
  Harness h;
  h.Open("big.txt", text);
  h.Keys({"x", "DOWN"}).Run();
  h.Keys(c.keys).Run();
  h.Key("EXIT").Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  ASSERT_TRUE(h.ReadFile("big.txt") == replaced) << "the replace itself";
  h.Keys({"SHIFT CANCEL", "EXIT"}).Run();
  EXPECT_TRUE(h.ReadFile("big.txt") == typed) << "the replace undone";
  EXPECT_TRUE(CanUndo(h.editor().history)) << "the typing is still in the history";
  h.Keys({"SHIFT CANCEL", "EXIT"}).Run();
  EXPECT_TRUE(h.ReadFile("big.txt") == text) << "the typing undone";
  h.Keys({"CTRL CANCEL", "CTRL CANCEL", "EXIT"}).Run();
  EXPECT_TRUE(h.ReadFile("big.txt") == replaced) << "both redone";
  ASSERT_FALSE(h.ended()) << h.exitMessage();
}

const FarReplaceCase kFarReplaceCases[] = {
    {"Plain",
     {"SHIFT FIND", "M", "A", "T", "C", "H", "RETURN", "d", "o", "n", "e", "!", "!", "RETURN", "5",
      "RETURN", "n"},
     {true, true, true, true, true}},
    {"Confirmed",
     {"SHIFT FIND", "M", "A",      "T", "C",      "H", "RETURN", "d", "o", "n", "e",
      "!",          "!", "RETURN", "5", "RETURN", "y", "y",      "n", "y", "n", "y"},
     {true, false, true, false, true}},
    {"Wild",
     {"SHIFT ADDTNL OPTIONS", "M", "A", "T", "C", "H", "RETURN", "d", "o", "n", "e", "!", "!",
      "RETURN", "9", "RETURN", "n", "SPACE"},
     {true, true, true, true, true}},
};

INSTANTIATE_TEST_SUITE_P(Texts, FarReplace, ::testing::ValuesIn(kFarReplaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A replace writes into the history only the lines it changed, never the
// text around them.
TEST(FarReplaceHistory, HoldsOnlyTheLinesChanged) {
  Harness h;
  h.Open("big.txt", FarMatches());
  h.Keys({"SHIFT FIND", "M", "A", "T", "C", "H", "RETURN", "d", "o", "n", "e", "RETURN", "5",
          "RETURN", "n"})
      .Run();
  EXPECT_TRUE(CanUndo(h.editor().history));
  EXPECT_LT(h.editor().history.end, 2048);
}

// DO on a block of about 50 KB (a copy of half that, as it needs the room
// beside the block), in memory with the cursor: followed, and the typing
// before it stays undoable.
std::string BlockText() {
  std::string text;
  for (int i = 1; i <= 2600; ++i)
    text += "line " + std::to_string(i) + " of the block text, a bit longer\n";
  return text;
}

std::string Lines(const std::string& text, int from, int to) {
  std::size_t begin = 0;
  for (int i = 1; i < from; ++i) begin = text.find('\n', begin) + 1;
  std::size_t end = begin;
  for (int i = from; i <= to; ++i) end = text.find('\n', end) + 1;
  return text.substr(begin, end - begin);
}

struct BigBlockCase {
  const char* name;
  int blockEnd;                        // the block is lines 2 to this one
  std::vector<std::string_view> keys;  // after the marks
  int insertBefore;                    // the block copied before this line; 0 removed
};

class BigBlock : public ::testing::TestWithParam<BigBlockCase> {};

TEST_P(BigBlock, UndoneAndRedoneWithTheStepsBefore) {
  const BigBlockCase& c = GetParam();
  const std::string text = BlockText();
  const std::string typed = "x" + text;
  const std::string block = Lines(typed, 2, c.blockEnd);
  std::string changed;
  if (c.insertBefore == 0) {
    changed = Lines(typed, 1, 1) + Lines(typed, c.blockEnd + 1, 2600);
  } else {
    changed = Lines(typed, 1, c.insertBefore - 1) + block + Lines(typed, c.insertBefore, 2600);
  }
  Harness h;
  h.Open("b.txt", text);
  // Walked to the end mark line by line: a jump there would leave the
  // begin mark outside the window.
  h.Keys({"x", "DOWN", "SHIFT LEFT", "SELECT"});
  h.Keys(std::vector<std::string_view>(c.blockEnd - 2, "DOWN")).Keys({"CTRL SELECT"}).Run();
  ASSERT_TRUE(h.editor().block.blockBegun && h.editor().block.blockEnded);
  h.Keys(c.keys).Keys({"EXIT"}).Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  ASSERT_TRUE(h.ReadFile("b.txt") == changed) << "the DO itself";
  h.Keys({"SHIFT CANCEL", "EXIT"}).Run();
  EXPECT_TRUE(h.ReadFile("b.txt") == typed) << "the DO undone";
  h.Keys({"SHIFT CANCEL", "EXIT"}).Run();
  EXPECT_TRUE(h.ReadFile("b.txt") == text) << "the typing undone";
  h.Keys({"CTRL CANCEL", "CTRL CANCEL", "EXIT"}).Run();
  EXPECT_TRUE(h.ReadFile("b.txt") == changed) << "both redone";
  ASSERT_FALSE(h.ended()) << h.exitMessage();
}

const BigBlockCase kBigBlockCases[] = {
    // A copy needs room beside the block: 23 KB, twice that with it (after
    // the block the lines below the cursor take room too).
    {"InsertHereAtTheTop", 580, {"SHIFT PREV SCREEN", "DO", "INSERT HERE"}, 1},
    {"InsertHereAfter", 300, {"DOWN", "DOWN", "DO", "INSERT HERE"}, 302},
    // 48 KB, as much as the window holds with the text after it.
    {"Remove", 1190, {"DO", "REMOVE"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Blocks, BigBlock, ::testing::ValuesIn(kBigBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The recovery file written in the middle of a typing run (a pause) holds
// the run so far, and the run stays one step: one undo takes it all back.
TEST(TypingRunAcrossAPause, StaysOneStep) {
  Harness h;
  h.WriteFile("a.txt", "one\ntwo\n");
  std::int64_t afterPause = 0;
  h.Type("ab")
      .Checkpoint([&afterPause](Harness& h) {
        BringRecoveryUpToDate(h.editor(), true);
        EXPECT_FALSE(h.editor().recovery.name.empty());
        afterPause = h.editor().history.end;
      })
      .Type("cd")
      .Checkpoint([](Harness& h) { BringRecoveryUpToDate(h.editor(), true); })
      .Type("ef")
      .Keys({"SHIFT CANCEL", "EXIT"})
      .Start("a.txt");
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_GT(afterPause, kHistoryHeaderSize) << "the run so far went to the history";
  EXPECT_EQ(h.ReadFile("a.txt"), "one\ntwo\n");
  EXPECT_FALSE(CanUndo(h.editor().history));
  Harness g;
  g.WriteFile("a.txt", "one\ntwo\n");
  g.Type("ab")
      .Checkpoint([](Harness& h) { BringRecoveryUpToDate(h.editor(), true); })
      .Type("cd")
      .Keys({"SHIFT CANCEL", "CTRL CANCEL", "EXIT"})
      .Start("a.txt");
  EXPECT_EQ(g.ReadFile("a.txt"), "abcdone\ntwo\n");
}

}  // namespace
}  // namespace zek::testing
