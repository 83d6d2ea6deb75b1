// Undo and redo through the keys: each kind of change undone and redone,
// with the cursor and the saved file checked, and the history file's form.
#include "edit/undo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editor.h"
#include "harness/harness.h"
#include "text/history.h"

namespace zek::testing {
namespace {

struct UndoCase {
  const char* name;
  std::string text;
  std::vector<std::string_view> keys;  // the change
  std::string changed;                 // the saved file after it
};

class UndoKeys : public ::testing::TestWithParam<UndoCase> {};

TEST_P(UndoKeys, UndoGivesTheTextBackAndRedoTheChange) {
  const UndoCase& c = GetParam();
  {
    Harness h;
    h.WriteFile("a.txt", c.text);
    h.Keys(c.keys).Keys({"EXIT"}).Start("a.txt");
    EXPECT_EQ(h.ReadFile("a.txt"), c.changed) << "the change itself";
  }
  {
    Harness h;
    h.WriteFile("a.txt", c.text);
    h.Keys(c.keys).Keys({"SHIFT CANCEL", "EXIT"}).Start("a.txt");
    EXPECT_EQ(h.ReadFile("a.txt"), c.text) << "undone";
  }
  {
    Harness h;
    h.WriteFile("a.txt", c.text);
    h.Keys(c.keys).Keys({"SHIFT CANCEL", "CTRL CANCEL", "EXIT"}).Start("a.txt");
    EXPECT_EQ(h.ReadFile("a.txt"), c.changed) << "redone";
  }
}

const UndoCase kCases[] = {
    {"Typing", "one\ntwo\n", {"a", "b", "c"}, "abcone\ntwo\n"},
    {"Return", "one\ntwo\n", {"RIGHT", "RETURN"}, "o\nne\ntwo\n"},
    {"RemoveChar", "one\ntwo\n", {"REMOVE"}, "ne\ntwo\n"},
    {"RemoveLine", "one\ntwo\nthree\n", {"DOWN", "SHIFT REMOVE"}, "one\nthree\n"},
    {"RemoveWord", "one two\nx\n", {"CTRL REMOVE"}, " two\nx\n"},
    {"JoinNext", "one\ntwo\n", {"SHIFT RIGHT", "REMOVE"}, "onetwo\n"},
    {"DeleteBackJoins", "one\ntwo\n", {"DOWN", "DEL"}, "onetwo\n"},
    {"LastLine", "one\ntwo", {"DOWN", "SHIFT REMOVE"}, "one\n"},
    {"EraseToEnd", "one\ntwo\nthree\n", {"DOWN", "RIGHT", "F4"}, "one\ntw\n"},
    {"EraseFromTop", "one\ntwo\nthree\n", {"DOWN", "RIGHT", "CTRL F4"}, "wo\nthree\n"},
    {"EraseAll", "one\ntwo\nthree\n", {"SHIFT F4"}, ""},
    {"DoRemove",
     "one\ntwo\nthree\n",
     {"DOWN", "SELECT", "CTRL SELECT", "DO", "REMOVE"},
     "one\nthree\n"},
    {"DoInsertHere",
     "one\ntwo\nthree\n",
     {"SELECT", "CTRL SELECT", "DOWN", "DOWN", "DO", "INSERT HERE"},
     "one\ntwo\none\nthree\n"},
    {"DoRemoveFromTheFirstLine",
     "one\ntwo\nthree\n",
     {"DOWN", "SELECT", "CTRL SELECT", "UP", "DO", "REMOVE"},
     "one\nthree\n"},
    {"ReplaceAll",
     "one\ntwo\nthree\n",
     {"SHIFT FIND", "o", "RETURN", "0", "RETURN", "5", "RETURN", "n", "SPACE"},
     "one\ntw0\nthree\n"},
    {"TransposeLines", "one\ntwo\n", {"DOWN", "SHIFT COMPOSE CHAR"}, "two\none\n"},
};

INSTANTIATE_TEST_SUITE_P(Changes, UndoKeys, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Several steps undone one by one give each earlier text in turn, and redone
// give the later ones; a change after an undo drops what was undone.
TEST(UndoSteps, EachUndoGoesOneStepBack) {
  const std::vector<std::string_view> change{"a", "b", "RETURN", "c", "DOWN", "SHIFT REMOVE"};
  const std::vector<std::pair<int, std::string>> cases{
      {0, "ab\ncone\nthree\n"},   {1, "ab\ncone\ntwo\nthree\n"}, {2, "ab\none\ntwo\nthree\n"},
      {3, "abone\ntwo\nthree\n"}, {4, "one\ntwo\nthree\n"},      {5, "one\ntwo\nthree\n"}};
  for (const auto& [undos, text] : cases) {
    Harness h;
    h.WriteFile("a.txt", "one\ntwo\nthree\n");
    h.Keys(change);
    for (int i = 0; i < undos; ++i) h.Key("SHIFT CANCEL");
    h.Keys({"EXIT"}).Start("a.txt");
    EXPECT_EQ(h.ReadFile("a.txt"), text) << undos << " undone";
  }
}

TEST(UndoSteps, RedoAfterANewChangeDoesNothing) {
  Harness h;
  h.WriteFile("a.txt", "one\n");
  h.Keys({"a", "SHIFT CANCEL", "b", "CTRL CANCEL", "EXIT"}).Start("a.txt");
  EXPECT_EQ(h.ReadFile("a.txt"), "bone\n");
}

TEST(UndoSteps, UndoBackToTheSavedTextMarksItUnchanged) {
  Harness h;
  h.WriteFile("a.txt", "one\n");
  h.Keys({"a", "EXIT", "b"}).Start("a.txt");
  EXPECT_TRUE(h.editor().edit.textChanged);
  Harness g;
  g.WriteFile("a.txt", "one\n");
  g.Keys({"a", "EXIT", "b", "SHIFT CANCEL"}).Start("a.txt");
  EXPECT_FALSE(g.editor().edit.textChanged);
  Harness k;
  k.WriteFile("a.txt", "one\n");
  k.Keys({"a", "EXIT", "b", "SHIFT CANCEL", "SHIFT CANCEL"}).Start("a.txt");
  EXPECT_TRUE(k.editor().edit.textChanged);
}

// A macro play is one step, however many changes its keys make.
TEST(UndoSteps, AMacroPlayIsOneStep) {
  Harness h;
  h.WriteFile("a.txt", "one\ntwo\n");
  h.Keys({"CTRL DO", "F17", "a", "RETURN", "b", "DOWN", "SHIFT REMOVE", "CTRL RETURN"});
  h.Keys({"F17", "SHIFT CANCEL", "EXIT"}).Start("a.txt");
  EXPECT_EQ(h.ReadFile("a.txt"), "one\ntwo\n");
  Harness g;
  g.WriteFile("a.txt", "one\ntwo\n");
  g.Keys({"CTRL DO", "F17", "a", "RETURN", "b", "DOWN", "SHIFT REMOVE", "CTRL RETURN"});
  g.Keys({"F17", "SHIFT CANCEL", "CTRL CANCEL", "EXIT"}).Start("a.txt");
  EXPECT_EQ(g.ReadFile("a.txt"), "a\nbone\n");
}

// Undo puts the cursor, its row, the view and the block marks back.
TEST(UndoSteps, TheCursorAndTheMarksComeBack) {
  Harness h;
  h.WriteFile("a.txt", "one\ntwo\nthree\n");
  h.Keys({"DOWN", "RIGHT", "SELECT", "DOWN", "CTRL SELECT", "UP", "SHIFT REMOVE", "DOWN", "DOWN",
          "SHIFT CANCEL"})
      .Start("a.txt");
  const Editor& e = h.editor();
  EXPECT_EQ(e.edit.lineNumber, 2u);
  EXPECT_EQ(e.edit.curCol, kTextStart + 1);
  EXPECT_EQ(e.edit.cursorRow, 2);
  EXPECT_TRUE(e.block.blockBegun && e.block.blockEnded);
  EXPECT_EQ(h.RowTrimmed(2), "two");
  EXPECT_EQ(h.CursorRow(), 2);
  EXPECT_EQ(h.CursorCol(), 2);
}

// The view a step saved was for the screen's width then: undone on a
// narrower screen it still shows the cursor, as a move there would.
TEST(UndoSteps, TheViewShowsTheCursorAtTheScreensWidthNow) {
  struct ViewCase {
    int columns, rows;  // the screen the change is made on
    int lineLength;     // the cursor stands at its end
    int hOffset;        // the view after the undo at 80 x 24
  };
  const ViewCase cases[] = {{132, 43, 100, 31}, {150, 45, 140, 91}, {80, 24, 100, 31}};
  for (const ViewCase& c : cases) {
    Harness h;
    h.HostSize(c.columns, c.rows);
    h.WriteFile("a.txt", std::string(static_cast<std::size_t>(c.lineLength), 'a') + "\nb\n");
    h.Keys({"SHIFT RIGHT", "x"}).Resize(80, 24).Keys({"SHIFT CANCEL"}).Start("a.txt");
    const Editor& e = h.editor();
    EXPECT_EQ(e.edit.curCol, kTextStart + c.lineLength) << c.columns;
    EXPECT_EQ(e.edit.hOffset, c.hOffset) << c.columns;
    EXPECT_EQ(h.CursorCol(), c.lineLength + 2 - c.hOffset) << c.columns;
  }
}

// A saved view whose offsets no longer fit the lines (a recovery file's, or
// one saved over marks out of order) is put back on character boundaries,
// the end never before the begin.
TEST(UndoSteps, TheRestoredMarksKeepTheirOrderOnCharacterBoundaries) {
  struct MarkCase {
    const char* name;
    ViewState view;
    Offset column, beginColumn;
    bool ended;
    Offset endColumn;
  };
  // "h\xc3\xa9llo": the 2-byte é stands at offsets 5 and 6.
  auto view = [](Offset column, Offset begin, Offset end) {
    ViewState v;
    v.column = column;
    v.blockBegun = v.blockEnded = true;
    v.beginLine = v.endLine = 1;
    v.beginColumn = begin;
    v.endColumn = end;
    return v;
  };
  const MarkCase cases[] = {
      {"InOrder", view(5, 5, 7), 5, 5, true, 7},
      {"EndBeforeBegin", view(4, 7, 5), 4, 7, false, 0},
      {"InsideACharacter", view(6, 6, 6), 5, 5, true, 5},
      {"PastTheLineEnd", view(40, 8, 40), 10, 8, true, 10},
  };
  for (const MarkCase& c : cases) {
    Harness h;
    h.WriteFile("a.txt", "h\xc3\xa9llo\nb\n");
    h.Start("a.txt");
    Editor& e = h.editor();
    RestoreView(e, e, c.view);
    EXPECT_EQ(e.edit.curCol, c.column) << c.name;
    ASSERT_TRUE(e.block.blockBegun) << c.name;
    EXPECT_EQ(e.block.blockBeginCol, c.beginColumn) << c.name;
    EXPECT_EQ(e.block.blockEnded, c.ended) << c.name;
    if (c.ended) {
      EXPECT_EQ(e.block.blockEndCol, c.endColumn) << c.name;
    }
  }
}

// An erase of more text than a change keeps copies nothing into the
// history: the history file stays small, the files that held the text are
// kept aside beside it, and the steps before it stay.
TEST(UndoHistoryFile, ALargeEraseIsNotCopied) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + " of a text\n";
  Harness h;
  h.Open("big.txt", text);
  h.Keys({"x", "DOWN", "SHIFT F4"}).Run();
  EXPECT_LT(h.editor().history.end, 4096);
  EXPECT_TRUE(h.FileExists("ZEK.$$5") && h.FileExists("ZEK.$$6"));
  EXPECT_EQ(h.FileMode("ZEK.$$5") & 0777, 0600u);
  h.Keys({"EXIT"}).Run();
  EXPECT_EQ(h.ReadFile("big.txt"), "");
  h.Keys({"SHIFT CANCEL", "SHIFT CANCEL", "EXIT"}).Run();
  EXPECT_TRUE(h.ReadFile("big.txt") == text);
}

// The history file: made beside the others, mode 0600, its header first.
TEST(UndoHistoryFile, BesideTheTemporaryFilesWithItsHeader) {
  Harness h;
  h.WriteFile("a.txt", "one\n");
  h.Keys({"a", "RETURN"}).Start("a.txt");
  ASSERT_TRUE(h.FileExists("ZEK.$$4"));
  EXPECT_EQ(h.FileMode("ZEK.$$4") & 0777, 0600u);
  const std::string bytes = h.ReadFile("ZEK.$$4");
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("ZEKHIST\n"));
  EXPECT_EQ(bytes[8], 1);
}

// The shell escape closes the history file with the others and takes it
// back: what was typed before it is still undone after it.
TEST(UndoHistoryFile, KeptAcrossTheShellEscape) {
  Harness h;
  h.WriteFile("a.txt", "one\n");
  h.Keys({"a", "b", "INTERRUPT", "SHIFT CANCEL", "EXIT"}).Start("a.txt");
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_EQ(h.platform().childrenAsked.size(), 1u);
  EXPECT_EQ(h.ReadFile("a.txt"), "one\n");
}

}  // namespace
}  // namespace zek::testing

namespace zek::testing {
namespace {

// A change of lines at the top undone from far down: the jump back brings
// the lines in, and every one of the changed lines goes.
TEST(UndoFarAway, AnInsertionAtTheTopIsUndoneFromTheBottom) {
  std::string text;
  for (int n = 0; text.size() < 600000; ++n) text += "line " + std::to_string(n) + " of the text\n";
  std::string inserted;
  for (int n = 0; inserted.size() < 15000; ++n) inserted += "new " + std::to_string(n) + "\n";
  Harness h;
  h.WriteFile("IN.TXT", inserted);
  h.Open("a.txt", text);
  h.Keys({"SHIFT INSERT"})
      .Type("IN.TXT")
      .Keys({"RETURN", "SHIFT NEXT SCREEN", "SHIFT CANCEL", "EXIT"})
      .Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  const std::string saved = h.ReadFile("a.txt");
  EXPECT_EQ(saved.size(), text.size());
  EXPECT_TRUE(saved == text);
}

}  // namespace
}  // namespace zek::testing
