// Undo and redo over random edit sessions on texts larger than the window:
// every change is saved and kept as a snapshot; undo and redo, in random
// interleavings with new changes, must give the snapshot the model of
// snapshots names. At the end everything is undone (the saved file is the
// original, byte for byte) and redone (it is the last edited text).
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "harness/harness.h"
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
// Each a command that changes the text (or finds nothing to change): the
// deletes, the joins, the transposes, COMPOSE, the replaces (a count that
// runs out leaves a warning, which the LEFT after it takes away), the DO
// commands with the marks set by the block keys and cleared after, and the
// macro defined at the start.
const std::vector<std::vector<std::string_view>> kChanges = {
    {"RETURN"},
    {"REMOVE"},
    {"SHIFT REMOVE"},
    {"CTRL REMOVE"},
    {"DEL"},
    {"CTRL COMPOSE"},
    {"SHIFT COMPOSE"},
    {"SHIFT RIGHT", "REMOVE"},
    {"SHIFT LEFT", "DEL"},
    {"COMPOSE", "e"},
    {"SHIFT FIND", "a", "RETURN", "Z", "Z", "RETURN", "4", "RETURN", "n", "LEFT"},
    {"SHIFT FIND", "e", "RETURN", "RETURN", "3", "RETURN", "y", "y", "n", "y", "LEFT"},
    {"SHIFT ADDTNL OPTIONS", "o", "RETURN", "Q", "RETURN", "3", "RETURN", "n", "LEFT"},
    {"SELECT", "DOWN", "DOWN", "CTRL SELECT", "DOWN", "DO", "INSERT HERE", "SHIFT SELECT"},
    {"SELECT", "DOWN", "CTRL SELECT", "DO", "REMOVE", "SHIFT SELECT"},
    {"F17"},
};
const std::vector<std::string_view> kMacro = {"CTRL DO", "F17",          "x", "RETURN",
                                              "y",       "CTRL COMPOSE", "b", "CTRL RETURN"};
const char* const kLetters[] = {"a", "b", "x", "SPACE"};

struct Session {
  unsigned seed;
  std::size_t size;
  int steps;
};

class UndoModel : public ::testing::TestWithParam<Session> {};

TEST_P(UndoModel, UndoAndRedoGiveTheSnapshotsBack) {
  const Session run = GetParam();
  std::mt19937 random(run.seed);
  const std::string original = GenerateText(random, run.size);
  Harness h;
  h.Open("big.txt", original);
  ASSERT_FALSE(h.ended()) << h.exitMessage();

  // Defining the macro is no step.
  h.Keys(kMacro).Run();
  ASSERT_FALSE(CanUndo(h.editor().history)) << "seed " << run.seed;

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
    const unsigned what = random() % 10;
    if (what < 6) {
      std::vector<std::string_view> keys;
      for (unsigned n = random() % 4; n > 0; --n)
        keys.push_back(kMoves[random() % std::size(kMoves)]);
      if (random() % 2 == 0) {
        for (unsigned n = 1 + random() % 5; n > 0; --n) {
          keys.push_back(kLetters[random() % std::size(kLetters)]);
        }
      } else {
        const auto& change = kChanges[random() % kChanges.size()];
        keys.insert(keys.end(), change.begin(), change.end());
      }
      // A change the saved form does not show (a line end after the last
      // line) is a step all the same: the history says whether one was made.
      const auto doneBefore = h.editor().history.done;
      const std::string text = press(keys);
      if (h.editor().history.done != doneBefore) {
        snapshots.resize(at + 1);
        snapshots.push_back(text);
        ++at;
      }
    } else if (what < 8) {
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
    ASSERT_FALSE(h.ended()) << where(step) << h.exitMessage();
    const auto fault = CheckChain(h.editor());
    ASSERT_FALSE(fault.has_value()) << where(step) << ": " << *fault;
  }

  // Everything undone: the original; everything redone: the last text.
  std::vector<std::string_view> undoAll(at, "SHIFT CANCEL");
  EXPECT_TRUE(press(undoAll) == original) << "seed " << run.seed << ": all undone";
  std::vector<std::string_view> redoAll(snapshots.size() - 1, "CTRL CANCEL");
  EXPECT_TRUE(press(redoAll) == snapshots.back()) << "seed " << run.seed << ": all redone";
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoModel,
                         ::testing::Values(Session{1, 20000, 80}, Session{2, 150000, 60},
                                           Session{3, 150000, 60}, Session{4, 300000, 40}));

}  // namespace
}  // namespace zek::testing
