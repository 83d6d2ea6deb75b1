// Undo and redo of the erases and of inserted files and disk buffers, in
// random sessions with moves, jumps, typing and the shell escape, on texts
// larger than the window: every step's saved file is kept as a snapshot,
// and undo and redo, interleaved with new steps, must give the snapshot the
// model names. The erases and the insertions here are mostly too large for
// a change of lines, so the history keeps their files aside. At the end
// everything is undone (the original, byte for byte) and redone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor.h"
#include "harness/harness.h"
#include "harness/temp_file_bytes.h"
#include "text/history.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789 .,;";

std::string GenerateText(std::mt19937& random, std::size_t size) {
  std::string out;
  while (out.size() < size) {
    const std::size_t length = random() % 5 == 0 ? 0 : 1 + random() % 70;
    for (std::size_t i = 0; i < length; ++i) out += kChars[random() % (sizeof kChars - 1)];
    out += '\n';
  }
  return out;
}

const char* const kMoves[] = {
    "UP",          "DOWN",        "RIGHT",     "LEFT",    "SHIFT RIGHT",       "CTRL RIGHT",
    "NEXT SCREEN", "PREV SCREEN", "CTRL DOWN", "CTRL UP", "SHIFT NEXT SCREEN", "SHIFT PREV SCREEN"};
const char* const kLetters[] = {"a", "b", "x", "SPACE"};
const char* const kErases[] = {"F4", "CTRL F4", "SHIFT F4"};
const std::vector<std::string_view> kInsertFile{"SHIFT INSERT", "i", "n", ".", "t", "x", "t",
                                                "RETURN"};
const std::vector<std::string_view> kInsertBuffer{"CTRL INSERT", "PF1"};

struct Session {
  unsigned seed;
  std::size_t size;      // the text's
  std::size_t inserted;  // the file's and the buffer's
  int steps;
};

class UndoBulkModel : public ::testing::TestWithParam<Session> {};

TEST_P(UndoBulkModel, UndoAndRedoGiveTheSnapshotsBack) {
  const Session run = GetParam();
  std::mt19937 random(run.seed);
  const std::string original = GenerateText(random, run.size);
  Harness h(std::map<std::string, std::string>{{"ZEKBUF", "Y"}});
  h.WriteFile("in.txt", GenerateText(random, run.inserted));
  h.WriteFile("BUFFER1.ZEK", GenerateText(random, run.inserted / 3));
  h.Open("big.txt", original);
  ASSERT_FALSE(h.ended()) << h.exitMessage();

  std::vector<std::string> snapshots{original};
  std::size_t at = 0;
  std::string keysSoFar;
  auto where = [&](int step) {
    std::ostringstream out;
    out << "seed " << run.seed << ", step " << step << ", last keys:" << keysSoFar;
    return out.str();
  };
  auto press = [&](std::vector<std::string_view> keys) {
    keysSoFar.clear();
    for (auto k : keys) keysSoFar += " " + std::string(k);
    keys.push_back("EXIT");
    h.Keys(keys).Run();
    return h.ReadFile("big.txt");
  };

  for (int step = 0; step < run.steps; ++step) {
    const unsigned what = random() % 16;
    if (what < 9) {
      std::vector<std::string_view> keys;
      for (unsigned n = random() % 4; n > 0; --n) {
        keys.push_back(kMoves[random() % std::size(kMoves)]);
      }
      if (what < 4) {
        for (unsigned n = 1 + random() % 4; n > 0; --n) {
          keys.push_back(kLetters[random() % std::size(kLetters)]);
        }
      } else if (what < 6) {
        // SHIFT F4 less often: it leaves little to work on. (Two draws in
        // their order: one expression would leave it to the compiler.)
        const unsigned erase = random();
        const bool all = random() % 3 == 0;
        keys.push_back(kErases[erase % (all ? 3 : 2)]);
      } else if (what < 8) {
        const auto& insert = random() % 2 == 0 ? kInsertFile : kInsertBuffer;
        keys.insert(keys.end(), insert.begin(), insert.end());
      } else {
        keys.push_back("INTERRUPT");
      }
      const auto doneBefore = h.editor().history.done;
      const std::string text = press(keys);
      if (h.editor().history.done != doneBefore) {
        snapshots.resize(at + 1);
        snapshots.push_back(text);
        ++at;
      }
    } else if (what < 13) {
      // The history holds as many steps as the model: none was dropped.
      ASSERT_EQ(CanUndo(h.editor().history), at > 0) << where(step);
      const std::string text = press({"SHIFT CANCEL"});
      if (at > 0) --at;
      ASSERT_TRUE(text == snapshots[at]) << where(step) << ": undone to snapshot " << at;
    } else {
      const std::string text = press({"CTRL CANCEL"});
      if (at + 1 < snapshots.size()) ++at;
      ASSERT_TRUE(text == snapshots[at]) << where(step) << ": redone to snapshot " << at;
    }
    if (std::getenv("ZEK_MODEL_TRACE"))
      std::fprintf(stderr, "step %d at %zu:%s -> %zu bytes\n", step, at, keysSoFar.c_str(),
                   h.ReadFile("big.txt").size());
    ASSERT_FALSE(h.ended()) << where(step) << h.exitMessage();
    const auto fault = CheckChain(h.editor());
    ASSERT_FALSE(fault.has_value()) << where(step) << ": " << *fault;
    const auto counts = LineCountViolationAfterKey(h.editor(), step);
    ASSERT_FALSE(counts.has_value()) << where(step) << ": " << *counts;
  }

  std::vector<std::string_view> undoAll(at, "SHIFT CANCEL");
  EXPECT_TRUE(press(undoAll) == original) << "seed " << run.seed << ": all undone";
  std::vector<std::string_view> redoAll(snapshots.size() - 1, "CTRL CANCEL");
  EXPECT_TRUE(press(redoAll) == snapshots.back()) << "seed " << run.seed << ": all redone";
}

// ZEK_BULK_SEEDS=A-B runs seeds A to B instead, on the sizes of the first.
std::vector<Session> Sessions() {
  if (const char* range = std::getenv("ZEK_BULK_SEEDS")) {
    unsigned from = 0;
    unsigned to = 0;
    if (std::sscanf(range, "%u-%u", &from, &to) == 2 && from <= to) {
      std::vector<Session> runs;
      for (unsigned seed = from; seed <= to; ++seed) runs.push_back({seed, 250000, 100000, 120});
      return runs;
    }
  }
  return {Session{11, 200000, 120000, 120}, Session{12, 400000, 60000, 100},
          Session{13, 150000, 200000, 120}, Session{14, 600000, 20000, 80},
          Session{15, 1000000, 300000, 60},
          // Found a window laid out again with the cursor on the lone record
          // end a seam leaves (the line counts then one behind the editor).
          Session{260, 250000, 100000, 120}};
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoBulkModel, ::testing::ValuesIn(Sessions()));

}  // namespace
}  // namespace zek::testing
