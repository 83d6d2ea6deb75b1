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

}  // namespace
}  // namespace zek::testing
