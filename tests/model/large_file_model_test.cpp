// The text of a large file, edited through the window and the temporary
// files, against a plain model of the same text: random typing and moving
// through the key harness, the same edits applied to the model, and the saved
// file compared with the model byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/text_model.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

// A text file of mixed line lengths with the given line ends, no tabs and
// no Ctrl-Z.
std::string GenerateFile(std::mt19937& random, std::size_t size, bool finalLineEnd,
                         const std::string& lineEnd) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789 .,;:-()";
  std::string out;
  while (out.size() < size) {
    int kind = static_cast<int>(random() % 20);
    std::size_t length = kind < 3    ? 0
                         : kind < 11 ? 1 + random() % 60
                         : kind < 18 ? 60 + random() % 200
                                     : 1000 + random() % 6000;
    for (std::size_t i = 0; i < length; ++i) out += kChars[random() % (sizeof kChars - 1)];
    out += lineEnd;
  }
  if (!finalLineEnd) out.resize(out.size() - lineEnd.size());
  return out;
}

struct ModelRun {
  unsigned seed;
  std::size_t size;
  int keys;
  const char* lineEnd = "\r\n";
  friend void PrintTo(const ModelRun& run, std::ostream* out) {
    *out << "seed " << run.seed << ", " << run.size << " bytes, " << run.keys << " keys, "
         << (std::string(run.lineEnd) == "\n" ? "LF" : "CR LF");
  }
};

class LargeFileModel : public ::testing::TestWithParam<ModelRun> {};

TEST_P(LargeFileModel, SavedFileEqualsTheModel) {
  const ModelRun run = GetParam();
  std::mt19937 random(run.seed);
  const std::string original = GenerateFile(random, run.size, run.seed % 2 == 0, run.lineEnd);

  Harness h;
  h.Open("big.txt", original);
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  TextModel model = TextModel::FromFile(original, run.lineEnd);
  // Typing's tab width: 8 until one is chosen.
  const TabWidth& width = h.editor().settings.tabWidth;
  const int tab = width.isSet() ? width.width() : 8;

  // ZEK_MODEL_TRACE=N prints the editing state after every key from step N on.
  const char* trace = std::getenv("ZEK_MODEL_TRACE");
  std::string previousSave = original;
  std::string history;
  auto where = [&](int step) {
    std::ostringstream out;
    out << "seed " << run.seed << ", step " << step << ", last keys:" << history;
    return out.str();
  };

  for (int step = 0; step < run.keys; ++step) {
    const int pick = static_cast<int>(random() % 100);
    const EditState& e = h.editor().edit;
    bool edits = false;
    std::string name;
    if (pick < 40) {
      char c = static_cast<char>('a' + random() % 26);
      name = std::string(1, c);
      h.Code(KeyCode::Character(static_cast<unsigned char>(c)));
      model.Type(c);
      edits = true;
    } else if (pick < 47) {
      name = "RETURN";
      h.Key(name);
      model.Return();
      edits = true;
    } else if (pick < 50) {
      name = "TAB";
      h.Key(name);
      model.Tab(tab);
      edits = true;
    } else if (pick < 52) {
      name = "INSERT";
      h.Key(name);
      model.insert = !model.insert;
    } else if (pick < 54) {
      // Go to a line chosen at random.
      int target = 1 + static_cast<int>(random() % model.lines.size());
      name = "RESUME " + std::to_string(target);
      h.Key("RESUME").Type(std::to_string(target)).Key("RETURN");
    } else {
      static const char* const kMoves[] = {"UP",
                                           "DOWN",
                                           "LEFT",
                                           "RIGHT",
                                           "UP",
                                           "DOWN",
                                           "LEFT",
                                           "RIGHT",
                                           "CTRL UP",
                                           "CTRL DOWN",
                                           "PREV SCREEN",
                                           "NEXT SCREEN",
                                           "SHIFT LEFT",
                                           "SHIFT RIGHT",
                                           "CTRL LEFT",
                                           "CTRL RIGHT",
                                           "SHIFT UP",
                                           "SHIFT DOWN",
                                           "SHIFT PREV SCREEN",
                                           "SHIFT NEXT SCREEN"};
      name = kMoves[random() % std::size(kMoves)];
      h.Key(name);
    }
    history += " [" + name + "]";
    if (history.size() > 300) history.erase(0, history.size() - 300);
    h.Run();
    if (trace != nullptr && step >= std::atoi(trace)) {
      const Editor& ed = h.editor();
      std::fprintf(
          stderr, "step %d %-20s line %u cur %04x col %u top %04x open %d first %04x last %04x\n",
          step, name.c_str(), ed.edit.lineNumber, ed.edit.curLine, ed.edit.curCol, ed.edit.bufTop,
          ed.edit.lineOpen, FirstRecordInMemory(ed), LastRecordInMemory(ed));
    }
    ASSERT_FALSE(h.ended()) << where(step) << ": " << h.exitMessage();
    if (auto chain = CheckChain(h.editor())) FAIL() << where(step) << ": " << *chain;
    if (edits) {
      ASSERT_EQ(e.lineNumber, model.line + 1) << where(step);
      ASSERT_EQ(e.curCol - 3, model.col) << where(step);
      // The cursor's line is whole in memory and holds the model's text.
      const Offset cur = e.curLine;
      ASSERT_TRUE(LineText(h.editor(), cur) == model.lines[model.line])
          << where(step) << "\n editor: " << LineText(h.editor(), cur).substr(0, 120)
          << "\n model:  " << model.lines[model.line].substr(0, 120);
    } else {
      model.line = e.lineNumber - 1;
      model.col = e.curCol - 3;
      ASSERT_LT(model.line, static_cast<int>(model.lines.size())) << where(step);
      ASSERT_LE(model.col - 1, static_cast<int>(model.lines[model.line].size())) << where(step);
    }

    if (step % 1000 == 999 || step + 1 == run.keys) {
      h.Key("EXIT").Run();
      ASSERT_FALSE(h.ended()) << where(step);
      const std::string saved = h.ReadFile("big.txt");
      const std::string expected = model.FileForm();
      if (saved != expected) {
        std::size_t at = 0;
        while (at < saved.size() && at < expected.size() && saved[at] == expected[at]) ++at;
        const std::size_t from = at < 40 ? 0 : at - 40;
        FAIL() << where(step) << ": the saved file (" << saved.size()
               << " bytes) differs from the model (" << expected.size() << " bytes) at byte " << at
               << "\n saved: " << ::testing::PrintToString(saved.substr(from, 80))
               << "\n model: " << ::testing::PrintToString(expected.substr(from, 80));
      }
      ASSERT_TRUE(h.ReadFile("big.BAK") == previousSave)
          << where(step) << ": the backup is not the previous version";
      previousSave = saved;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LargeFileModel,
                         ::testing::Values(ModelRun{1, 200'000, 3000}, ModelRun{2, 700'000, 3000},
                                           ModelRun{3, 2'000'000, 2000}, ModelRun{4, 300'000, 4000},
                                           ModelRun{5, 300'000, 3000, "\n"},
                                           ModelRun{6, 700'000, 3000, "\n"}),
                         [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

}  // namespace
}  // namespace zek::testing
