// Undo and redo of the erases and of inserting a file or a disk buffer on
// texts far larger than the window: each is one step, the saved file comes
// back byte for byte, redo makes the change again, the rounds repeat, the
// steps before stay, and nothing of the erased text goes into the history.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/editor.h"
#include "harness/harness.h"
#include "text/history.h"
#include "text/kept_files.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

constexpr int kLines = 120000;  // 3 MB

std::string Line(int i) {
  char line[32];
  std::snprintf(line, sizeof line, "line %07d of a long text\n", i);
  return line;
}

std::string Lines(int from, int to) {
  std::string out;
  for (int i = from; i < to; ++i) out += Line(i);
  return out;
}

// The keys that bring the cursor to line `n` (counted from 1).
std::vector<std::string_view> GoTo(const std::string& number) {
  std::vector<std::string_view> keys{"RESUME"};
  for (const char& digit : number) keys.push_back(std::string_view(&digit, 1));
  keys.push_back("RETURN");
  return keys;
}

struct BulkCase {
  const char* name;
  std::string line;                    // where the cursor goes first
  std::vector<std::string_view> keys;  // then the change
  std::string changed;                 // the saved file after it
};

const std::string kText = Lines(0, kLines);
const std::string kInserted = Lines(500000, 500000 + kLines);

std::vector<BulkCase> Cases() {
  // Line 60001 holds "line 0060000 ...": F4 on its third character.
  return {
      {"EraseToEnd", "60001", {"RIGHT", "RIGHT", "F4"}, "x" + Lines(0, 60000) + "lin\n"},
      {"EraseToEndOnALineEnd", "60001", {"SHIFT RIGHT", "F4"}, "x" + Lines(0, 60001)},
      {"EraseFromTop",
       "60001",
       {"RIGHT", "RIGHT", "CTRL F4"},
       Line(60000).substr(2) + Lines(60001, kLines)},
      {"EraseAll", "60001", {"SHIFT F4"}, ""},
      {"InsertFile",
       "60001",
       {"RIGHT", "SHIFT INSERT", "i", "n", ".", "t", "x", "t", "RETURN"},
       "x" + Lines(0, 60000) + "l" + kInserted + Line(60000).substr(1) + Lines(60001, kLines)},
      {"InsertBuffer",
       "60001",
       {"CTRL INSERT", "PF1"},
       "x" + Lines(0, 60000) + kInserted + Lines(60000, kLines)},
  };
}

class BulkUndo : public ::testing::TestWithParam<BulkCase> {};

Harness& Prepared(Harness& h) {
  h.WriteFile("in.txt", kInserted);
  h.WriteFile("BUFFER1.ZEK", kInserted);
  h.Open("big.txt", kText);
  return h;
}

std::vector<std::string_view> Change(const BulkCase& c) {
  std::vector<std::string_view> keys = GoTo(c.line);
  keys.insert(keys.end(), c.keys.begin(), c.keys.end());
  return keys;
}

TEST_P(BulkUndo, UndoGivesTheTextBackAndRedoTheChange) {
  const BulkCase& c = GetParam();
  Harness h(std::map<std::string, std::string>{{"ZEKBUF", "Y"}});
  Prepared(h);
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  // A change before the large one stays undoable after it.
  h.Keys({"x"}).Keys(Change(c)).Keys({"EXIT"}).Run();
  const std::string changedWithX = h.ReadFile("big.txt");
  ASSERT_TRUE(changedWithX == c.changed)
      << c.name << ": the change itself, ending "
      << changedWithX.substr(changedWithX.size() - std::min<std::size_t>(changedWithX.size(), 40))
      << " of " << changedWithX.size() << " bytes, not " << c.changed.size();
  // Nothing of the erased or inserted text is in the history.
  EXPECT_LT(h.editor().history.end, 4096);
  for (int round = 0; round < 3; ++round) {
    h.Keys({"SHIFT CANCEL", "EXIT"}).Run();
    ASSERT_TRUE(h.ReadFile("big.txt") == "x" + kText) << c.name << ": undone, round " << round;
    h.Keys({"CTRL CANCEL", "EXIT"}).Run();
    ASSERT_TRUE(h.ReadFile("big.txt") == changedWithX) << c.name << ": redone, round " << round;
    const auto fault = CheckChain(h.editor());
    ASSERT_FALSE(fault.has_value()) << *fault;
  }
  h.Keys({"SHIFT CANCEL", "SHIFT CANCEL", "EXIT"}).Run();
  EXPECT_TRUE(h.ReadFile("big.txt") == kText) << c.name << ": both undone";
  EXPECT_FALSE(CanUndo(h.editor().history));
  h.Keys({"CTRL CANCEL", "CTRL CANCEL", "EXIT"}).Run();
  EXPECT_TRUE(h.ReadFile("big.txt") == changedWithX) << c.name << ": both redone";
  EXPECT_FALSE(h.ended()) << h.exitMessage();
}

INSTANTIATE_TEST_SUITE_P(Changes, BulkUndo, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The kept files are the platform's own (an end by signal removes them),
// go across the shell escape with the others, and the step undoes after it.
TEST(BulkUndoFiles, KeptAcrossTheShellEscape) {
  Harness h;
  h.Open("big.txt", kText);
  h.Keys(GoTo("60001")).Keys({"F4"}).Run();
  ASSERT_EQ(h.editor().kept.files.size(), 1u);
  const KeptFile& kept = h.editor().kept.files.front();
  EXPECT_EQ(h.platform().ownFiles[static_cast<int>(KeptOwnFile(kept.slot))], kept.name);
  h.Keys({"INTERRUPT", "SHIFT CANCEL", "EXIT"}).Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_EQ(h.platform().childrenAsked.size(), 1u);
  EXPECT_TRUE(h.ReadFile("big.txt") == kText);
}

// A kept file goes when the history lets its step go (a new change after an
// undo, a dropped history) and at the end; the names are the set's.
TEST(BulkUndoFiles, KeptFilesGoWithTheirSteps) {
  Harness h;
  h.WriteFile("in.txt", kInserted);
  h.Open("big.txt", kText);
  h.Keys({"SHIFT INSERT", "i", "n", ".", "t", "x", "t", "RETURN", "SHIFT CANCEL"}).Run();
  ASSERT_EQ(h.editor().kept.files.size(), 1u);
  const std::string name = h.editor().kept.files.front().name;
  EXPECT_EQ(name.rfind("ZEK.$$", 0), 0u);
  EXPECT_TRUE(h.FileExists(name));
  // The typing is a step once the run of it ends.
  h.Keys({"a", "DOWN"}).Run();
  EXPECT_FALSE(h.FileExists(name)) << "the redo step went";
  EXPECT_TRUE(h.editor().kept.files.empty());
  h.Keys({"SHIFT F4"}).Run();
  ASSERT_EQ(h.editor().kept.files.size(), 2u);
  std::vector<std::string> names;
  for (const KeptFile& k : h.editor().kept.files) names.push_back(k.name);
  h.Keys({"SHIFT EXIT"}).Run();
  ASSERT_TRUE(h.ended());
  for (const std::string& n : names) EXPECT_FALSE(h.FileExists(n)) << n;
  EXPECT_EQ(h.ReadFile("big.txt"), "");
}

// Only so many files are kept: a new one lets the oldest go, and undo then
// stops at the step that kept it, with a beep, the history kept.
TEST(BulkUndoFiles, UndoStopsAtAStepWhoseFilesWentWithABeep) {
  Harness h;
  h.WriteFile("in.txt", Lines(0, 2000));
  h.Open("big.txt", Lines(0, 2000));
  const int rounds = kKeptFileSlots / 2 + 2;
  for (int i = 0; i < rounds; ++i) {
    h.Keys({"SHIFT F4", "SHIFT INSERT", "i", "n", ".", "t", "x", "t", "RETURN"}).Run();
  }
  EXPECT_EQ(h.editor().kept.files.size(), static_cast<std::size_t>(kKeptFileSlots));
  // Undo takes insertion, erase, insertion, ... back to an erase whose
  // files went: the text it left (empty) stays, and the key beeps.
  h.TakeTranscript();
  std::vector<std::string_view> undoAll(2 * rounds, "SHIFT CANCEL");
  h.Keys(undoAll).Keys({"EXIT"}).Run();
  EXPECT_TRUE(CanUndo(h.editor().history));
  EXPECT_EQ(h.ReadFile("big.txt"), "");
  EXPECT_NE(h.TakeTranscript().find('\x07'), std::string::npos);
  h.Keys({"CTRL CANCEL", "EXIT"}).Run();
  EXPECT_TRUE(h.ReadFile("big.txt") == Lines(0, 2000)) << "redo goes on from there";
}

}  // namespace
}  // namespace zek::testing
