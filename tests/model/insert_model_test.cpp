// Inserting files and disk buffers into a text edited through the window and
// the temporary files, against a plain model of the same text: random
// typing, moving, SHIFT INSERT of generated files (of either line end, with
// or without a final line end, some larger than the room in memory), lines
// stored in a buffer with the DO functions and put back with CTRL INSERT; the
// saved file and the buffer file compared with the model byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/block_commands.h"
#include "blocks/disk_buffers.h"
#include "display/message_area.h"
#include "edit/open_line.h"
#include "edit/page_in_watchdog.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/temp_file_bytes.h"
#include "harness/text_model.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789 .,;:-()";

// `size` bytes of lines of mixed lengths with the given line end.
std::string GenerateText(std::mt19937& random, std::size_t size, bool finalLineEnd,
                         const std::string& lineEnd) {
  std::string out;
  while (out.size() < size) {
    const int kind = static_cast<int>(random() % 20);
    const std::size_t length = kind < 3    ? 0
                               : kind < 12 ? 1 + random() % 60
                               : kind < 19 ? 60 + random() % 200
                                           : 1000 + random() % 3000;
    for (std::size_t i = 0; i < length; ++i) out += kChars[random() % (sizeof kChars - 1)];
    out += lineEnd;
  }
  if (!finalLineEnd && !out.empty()) out.resize(out.size() - lineEnd.size());
  return out;
}

// The model's counterpart of an insertion: the lines of `file` (split at
// `fileLineEnd`) stand between the part of the cursor's line before the
// cursor and the rest, which joins the file's last line; the cursor stays.
void InsertIntoModel(TextModel& model, const std::string& file, const std::string& fileLineEnd) {
  const TextModel inserted = TextModel::FromFile(file, fileLineEnd, model.tabWidth);
  ModelLine& current = model.lines[static_cast<std::size_t>(model.line)];
  const auto cut = current.begin() + (model.col - 1);
  const ModelLine rest(cut, current.end());
  current.erase(cut, current.end());
  current.insert(current.end(), inserted.lines.front().begin(), inserted.lines.front().end());
  std::vector<ModelLine> after(inserted.lines.begin() + 1, inserted.lines.end());
  model.lines.insert(model.lines.begin() + model.line + 1, after.begin(), after.end());
  ModelLine& last = model.lines[static_cast<std::size_t>(model.line) + after.size()];
  last.insert(last.end(), rest.begin(), rest.end());
}

struct InsertRun {
  unsigned seed;
  std::size_t size;
  int keys;
  const char* lineEnd;
  friend void PrintTo(const InsertRun& run, std::ostream* out) {
    *out << "seed " << run.seed << ", " << run.size << " bytes, " << run.keys << " keys, "
         << (std::string(run.lineEnd) == "\n" ? "LF" : "CR LF");
  }
};

class InsertModel : public ::testing::TestWithParam<InsertRun> {};

TEST_P(InsertModel, SavedFileEqualsTheModel) {
  const InsertRun run = GetParam();
  std::mt19937 random(run.seed);
  const std::string lineEnd = run.lineEnd;
  const std::string original = GenerateText(random, run.size, run.seed % 2 == 0, lineEnd);

  Harness h;
  h.Open("big.txt", original);
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  PageInWatchdog watchdog(h.editor());
  TextModel model = TextModel::FromFile(original, lineEnd);
  std::string buffer;  // what BUFFER1.ZEK should hold
  bool bufferMade = false;

  std::string history;
  auto where = [&](int step) {
    std::ostringstream out;
    out << "seed " << run.seed << ", step " << step << ", last keys:" << history;
    return out.str();
  };

  for (int step = 0; step < run.keys; ++step) {
    const int pick = static_cast<int>(random() % 100);
    std::string name;
    bool edits = false;
    watchdog.NextKey();
    if (pick < 30) {
      const char c = static_cast<char>('a' + random() % 26);
      name = std::string(1, c);
      h.Code(KeyCode::Character(static_cast<unsigned char>(c)));
      model.Type(c);
      edits = true;
    } else if (pick < 36) {
      name = "RETURN";
      h.Key(name);
      model.Return();
      edits = true;
    } else if (pick < 38) {
      name = "TAB";
      h.Key(name);
      model.Tab();
      edits = true;
    } else if (pick < 44) {
      // A file of either line end; now and then one larger than the room.
      const bool large = random() % 6 == 0;
      const std::string fileLineEnd = random() % 2 == 0 ? "\n" : "\r\n";
      const std::size_t size = large ? 70'000 + random() % 60'000 : random() % 600;
      const std::string file = GenerateText(random, size, random() % 2 == 0, fileLineEnd);
      h.WriteFile("ins.txt", file);
      name = "SHIFT INSERT " + std::to_string(file.size());
      h.Key("SHIFT INSERT").Type("ins.txt").Key("RETURN");
      // A file without a line end takes the text's line end: it is one line
      // either way.
      InsertIntoModel(model, file, fileLineEnd);
      edits = true;
    } else if (pick < 48) {
      // The cursor's line as the block, stored in buffer 1.
      // As DO's dispatch does, the line is closed first.
      h.Run();
      if (h.editor().edit.lineOpen) CloseLine(h.editor(), h.editor());
      const bool replace = random() % 3 == 0;
      name = replace ? "DO SHIFT PF1" : "DO PF1";
      const int inMemory = static_cast<int>(LineNumberFromChain(h.editor()));
      const std::string text = TextModel::Text(model.lines[static_cast<std::size_t>(model.line)]);
      SetBlock(h.editor(), inMemory, 1, inMemory, static_cast<int>(text.size()) + 1);
      OpenMessageArea(h.editor());
      if (replace) {
        WriteBlockToBuffer(h.editor(), h.editor(), h.editor().buffers, 0);
        buffer.clear();
      } else {
        AppendBlockToBuffer(h.editor(), h.editor(), h.editor().buffers, 0);
      }
      UndefineBlock(h.editor(), h.editor());
      const bool lastLine = model.line + 1 == static_cast<int>(model.lines.size());
      buffer += text + (lastLine ? "" : lineEnd);
      bufferMade = true;
      ASSERT_TRUE(h.ReadFile("BUFFER1.ZEK") == buffer)
          << where(step)
          << "\n buffer: " << ::testing::PrintToString(h.ReadFile("BUFFER1.ZEK").substr(0, 200))
          << "\n model:  " << ::testing::PrintToString(buffer.substr(0, 200));
    } else if (pick < 52 && bufferMade) {
      name = "CTRL INSERT PF1";
      h.Key("CTRL INSERT").Key("PF1");
      InsertIntoModel(model, buffer, lineEnd);
      edits = true;
    } else if (pick < 54) {
      const int target = 1 + static_cast<int>(random() % model.lines.size());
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
                                           "CTRL RIGHT",
                                           "SHIFT PREV SCREEN",
                                           "SHIFT NEXT SCREEN"};
      name = kMoves[random() % std::size(kMoves)];
      h.Key(name);
    }
    history += " [" + name + "]";
    if (history.size() > 300) history.erase(0, history.size() - 300);
    h.Run();
    ASSERT_FALSE(h.ended()) << where(step) << ": " << h.exitMessage();
    if (auto chain = CheckChain(h.editor())) FAIL() << where(step) << ": " << *chain;
    if (auto counts = LineCountViolationAfterKey(h.editor(), step))
      FAIL() << where(step) << ": " << *counts;
    // What the editor drew is what the records say.
    if (ScreenLinesInMemory(h.editor())) {
      if (auto screen = TextAreaMismatch(h.editor())) FAIL() << where(step) << ": " << *screen;
    }
    const EditState& e = h.editor().edit;
    if (edits) {
      ASSERT_EQ(e.lineNumber, static_cast<LineNumber>(model.line + 1)) << where(step);
      ASSERT_EQ(e.curCol - 3, model.col) << where(step);
      const std::string modelText = TextModel::Text(model.lines[model.line]);
      ASSERT_TRUE(LineText(h.editor(), e.curLine) == modelText)
          << where(step) << "\n editor: " << LineText(h.editor(), e.curLine).substr(0, 120)
          << "\n model:  " << modelText.substr(0, 120);
    } else {
      model.line = static_cast<int>(e.lineNumber) - 1;
      model.col = e.curCol - 3;
      ASSERT_LT(model.line, static_cast<int>(model.lines.size())) << where(step);
    }

    if (step % 250 == 249 || step + 1 == run.keys) {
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
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, InsertModel,
                         ::testing::Values(InsertRun{1, 150'000, 800, "\n"},
                                           InsertRun{2, 400'000, 800, "\r\n"},
                                           InsertRun{3, 20'000, 1000, "\n"},
                                           InsertRun{4, 250'000, 800, "\r\n"}),
                         [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

}  // namespace
}  // namespace zek::testing
