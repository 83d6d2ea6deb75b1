// Allocations that fail: at start-up the editor ends with its message and
// leaves nothing behind; while editing the key's command is refused with a
// message on row 24 and the text stays whole; saving and the emergency copy
// do without the large blocks they would like. Each allocation of a step is
// failed in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "app/lifecycle.h"
#include "edit/open_line.h"
#include "files/disk_form.h"
#include "files/save_blocks.h"
#include "files/saved_text.h"
#include "harness/failing_allocation.h"
#include "harness/harness.h"
#include "text/line_counts.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

namespace fs = std::filesystem;

// Numbered lines with CR LF, up to `size` bytes: larger than the window when
// `size` is, so that the text lies in all three places.
std::string NumberedText(std::size_t size) {
  std::string out;
  for (int n = 1; out.size() < size; ++n) {
    out += "line " + std::to_string(n) + " of the text, with some words after it\r\n";
  }
  return out;
}

constexpr std::size_t kLarge = 3 * 0x10000;
// Far larger than the window: the jumps move the text in bulk.
constexpr std::size_t kHuge = 40 * 0x10000;

const std::string& TextOfSize(std::size_t size) {
  static std::map<std::size_t, std::string> texts;
  auto [at, made] = texts.try_emplace(size);
  if (made) at->second = NumberedText(size);
  return at->second;
}

const std::string& LargeText() { return TextOfSize(kLarge); }

// The whole text as saving would write it, read from its three places.
std::string WholeText(Harness& h) {
  Editor& editor = h.editor();
  // The readers take closed lines only.
  if (editor.edit.lineOpen) CloseLine(editor, editor);
  FileService& files = editor.files;
  const FileHandle out = files.Create("WHOLE.OUT");
  const SaveBuffers buffers(editor.saveReserve);
  BufferedWriter writer(files, out, buffers.blocks().write);
  SaveConverter converter(editor.form);
  for (auto piece : {SaveBeforeText, SaveWindowText, SaveAfterText}) {
    piece(editor, writer, buffers.blocks(), converter);
  }
  writer.Write(FinalBytes(editor.form));
  writer.Flush();
  files.Close(out);
  std::string text = h.ReadFile("WHOLE.OUT");
  files.Remove("WHOLE.OUT");
  return text;
}

// Names in the directory that the editor makes for a while only: the
// temporary files and a save's new version.
std::vector<std::string> PassingFiles(const Harness& h) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(h.dir())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("ZEK")) names.push_back(name);
  }
  return names;
}

// Where two texts part, with a little of each, for the failure message.
std::string FirstDifference(const std::string& got, const std::string& want) {
  const auto at = static_cast<std::size_t>(
      std::mismatch(got.begin(), got.begin() + static_cast<long>(std::min(got.size(), want.size())),
                    want.begin())
          .first -
      got.begin());
  return "at byte " + std::to_string(at) + ": got \"" + got.substr(at, 40) + "\", want \"" +
         want.substr(at, 40) + "\"";
}

// How many allocations `step` makes on a fresh harness.
template <typename Step>
long AllocationsOf(Step step) {
  Harness h;
  const long before = AllocationsSoFar();
  step(h, true);
  return AllocationsSoFar() - before;
}

constexpr char kRefused[] = "SORRY! Not enough memory for that.";

TEST(FailedAllocation, AtStartUpEndsWithItsMessageAndLeavesNoFile) {
  const auto start = [](Harness& h, bool) {
    h.WriteFile("F.TXT", LargeText());
    h.Start("F.TXT");
  };
  const long count = AllocationsOf(start);
  ASSERT_GT(count, 0);
  // Every one of the first allocations (the reserves, the temporary files),
  // then a spread over the rest, so that the loading is met too.
  constexpr long kEvery = 200;
  int ended = 0;
  for (long n = 0; n < count; n += n < kEvery ? 1 : std::max(1L, count / kEvery)) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(count));
    Harness h;
    h.WriteFile("F.TXT", LargeText());
    {
      FailingAllocation fail = FailingAllocation::Nth(n);
      EXPECT_NO_THROW(h.Start("F.TXT"));
    }
    if (!h.ended()) {
      // Answered on the way (a block to do without): the start went on.
      EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
      continue;
    }
    ++ended;
    EXPECT_EQ(h.exitCode(), 1);
    // The swap segment has the temporary files' own message.
    EXPECT_TRUE(h.exitMessage() == "SORRY! Not enough memory to start." ||
                h.exitMessage() == "SORRY! Not enough memory.")
        << h.exitMessage();
    EXPECT_EQ(PassingFiles(h), std::vector<std::string>{});
    EXPECT_TRUE(h.ReadFile("F.TXT") == LargeText());
  }
  EXPECT_GT(ended, 0);
}

struct Command {
  const char* what;
  std::vector<std::string_view> before;  // keys that lead up to it
  std::vector<std::string_view> keys;    // the command, with the keys its prompts take
  bool oneKey;                           // a single key: refused, it changes nothing
  std::size_t textSize = kLarge;
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"typing a character", {"DOWN", "RIGHT"}, {"x"}, true},
      {"RETURN splitting a line", {"DOWN", "RIGHT", "RIGHT"}, {"RETURN"}, true},
      {"SHIFT REMOVE of a line", {"DOWN"}, {"SHIFT REMOVE"}, true},
      {"BS joining two lines", {"DOWN"}, {"BS"}, true},
      {"going to the end of the text", {}, {"SHIFT NEXT SCREEN"}, true},
      {"typing at the end of the text", {"SHIFT NEXT SCREEN"}, {"y"}, true},
      {"going back to the top", {"SHIFT NEXT SCREEN"}, {"SHIFT PREV SCREEN"}, true},
      {"a find", {}, {"FIND", "w", "o", "r", "d", "s", "RETURN"}, false},
      {"a jump to the top of a huge text",
       {"SHIFT NEXT SCREEN"},
       {"SHIFT PREV SCREEN"},
       true,
       kHuge},
      {"a jump to the end of a huge text", {"DOWN"}, {"SHIFT NEXT SCREEN"}, true, kHuge},
      {"a jump back to a numbered line of a huge text",
       {"SHIFT NEXT SCREEN"},
       {"RESUME", "1", "0", "0", "RETURN"},
       false,
       kHuge},
  };
  return commands;
}

// One run of a command on the large text, with the n-th of its allocations
// failing (none when n is negative); the text before and after it.
struct CommandRun {
  std::string before;
  std::string after;
};

CommandRun RunCommand(Harness& h, const Command& command, long n, bool* fired = nullptr) {
  h.Open("F.TXT", TextOfSize(command.textSize));
  h.Keys(command.before).Run();
  CommandRun run{WholeText(h), {}};
  if (n >= 0) {
    FailingAllocation fail = FailingAllocation::Nth(n);
    EXPECT_NO_THROW(h.Keys(command.keys).Run());
    if (fired != nullptr) *fired = fail.fired();
  } else {
    h.Keys(command.keys).Run();
  }
  run.after = WholeText(h);
  return run;
}

TEST(FailedAllocation, WhileEditingRefusesTheCommandAndKeepsTheTextWhole) {
  int refused = 0;
  for (const Command& command : Commands()) {
    SCOPED_TRACE(command.what);
    Harness dry;
    dry.Open("F.TXT", TextOfSize(command.textSize));
    dry.Keys(command.before).Run();
    const std::string before = WholeText(dry);
    const long start = AllocationsSoFar();
    dry.Keys(command.keys).Run();
    const long count = AllocationsSoFar() - start;
    const std::string after = WholeText(dry);
    ASSERT_GT(count, 0);

    for (long n = 0; n < count; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(count));
      Harness h;
      bool fired = false;
      const CommandRun run = RunCommand(h, command, n, &fired);
      ASSERT_TRUE(run.before == before);
      EXPECT_FALSE(h.ended()) << h.exitMessage();
      EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
      if (command.oneKey) {
        EXPECT_TRUE(run.after == before || run.after == after) << FirstDifference(run.after, after);
      }
      // Whatever was refused, no text is lost or doubled: at most the keys
      // of a refused prompt went in as typed text.
      const std::size_t typed = command.keys.size();
      EXPECT_LE(run.after.size(), std::max(before.size(), after.size()) + typed);
      EXPECT_GE(run.after.size() + typed, std::min(before.size(), after.size()));
      const bool said = h.Row(24).find(kRefused) != std::string::npos;
      if (said) ++refused;
      // A refused edit changes nothing; the message says why.
      if (command.oneKey && fired && before != after && run.after == before) {
        EXPECT_TRUE(said) << h.Row(24);
      }
      // The editor goes on: the next keys are taken as ever, the jumps too.
      EXPECT_NO_THROW(h.Keys({"SHIFT NEXT SCREEN", "SHIFT PREV SCREEN", "z"}).Run());
      EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
    }
  }
  // Some of them were refused (the edits themselves need no memory).
  EXPECT_GT(refused, 0);
}

TEST(FailedAllocation, TheRefusalStandsOnRowTwentyFourUntilTheNextKey) {
  // The first allocation of going to the end whose failure refuses it.
  bool said = false;
  for (long n = 0; n < 50 && !said; ++n) {
    Harness h;
    h.Open("F.TXT", LargeText());
    {
      FailingAllocation fail = FailingAllocation::Nth(n);
      h.Key("SHIFT NEXT SCREEN").Run();
    }
    said = h.Row(24).find(kRefused) != std::string::npos;
    if (!said) continue;
    EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
    h.Key("DOWN").Run();
    EXPECT_EQ(h.Row(24).find(kRefused), std::string::npos) << h.Row(24);
    EXPECT_NE(h.Row(24).find("File: F.TXT"), std::string::npos) << h.Row(24);
  }
  EXPECT_TRUE(said);
}

TEST(FailedAllocation, SaveAndQuitWithoutTheLargeBlocksWritesTheWholeText) {
  Harness h;
  h.Open("F.TXT", LargeText());
  h.Keys({"SHIFT NEXT SCREEN", "x"}).Run();
  const std::string text = WholeText(h);
  {
    FailingAllocation fail = FailingAllocation::OfAtLeast(kLargeSaveBlock);
    EXPECT_NO_THROW(h.Key("SHIFT EXIT").Run());
    EXPECT_TRUE(fail.fired());
  }
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 0);
  EXPECT_TRUE(h.ReadFile("F.TXT") == text);
  EXPECT_EQ(PassingFiles(h), std::vector<std::string>{});
}

TEST(FailedAllocation, ASaveCutShortLeavesTheFileAndNoNewVersion) {
  const Command save{"EXIT", {"SHIFT NEXT SCREEN", "x"}, {"EXIT"}, true};
  Harness dry;
  const long start = AllocationsSoFar();
  RunCommand(dry, save, -1);
  const long count = AllocationsSoFar() - start;
  for (long n = 0; n < count; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(count));
    Harness h;
    const CommandRun run = RunCommand(h, save, n);
    EXPECT_TRUE(run.after == run.before);
    const std::string onDisk = h.ReadFile("F.TXT");
    EXPECT_TRUE(onDisk == LargeText() || onDisk == run.after);
    if (onDisk == LargeText()) {
      EXPECT_NE(h.Row(24).find(kRefused), std::string::npos) << h.Row(24);
    }
    for (const std::string& name : PassingFiles(h)) {
      EXPECT_TRUE(name.starts_with("ZEK.$$")) << name;
    }
  }
}

TEST(FailedAllocation, TheEmergencyCopyDoesWithoutTheLargeBlocks) {
  Harness h;
  h.Open("F.TXT", LargeText());
  h.Keys({"SHIFT NEXT SCREEN", "x"}).Run();
  const std::string text = WholeText(h);
  {
    FailingAllocation fail = FailingAllocation::OfAtLeast(kLargeSaveBlock);
    h.platform().pendingSignals.terminate = true;
    h.platform().pendingSignals.terminateSignal = 15;
    EXPECT_NO_THROW(h.Type("z").Run());
  }
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 128 + 15);
  EXPECT_TRUE(h.ReadFile("F.TXT.save") == text);
  EXPECT_EQ(PassingFiles(h), std::vector<std::string>{});
}

// A refusal that itself finds no memory cannot let editing go on: the end
// is FatalError's, with the text in the emergency copy.
TEST(FailedAllocation, ARefusalWithoutMemoryEndsKeepingTheText) {
  int fatal = 0;
  for (long n = 0; n < 50; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    Harness h;
    h.Open("F.TXT", LargeText());
    h.Type("x").Run();
    const std::string text = WholeText(h);
    {
      // The command's allocation and the first one after it, the refusal's.
      FailingAllocation fail = FailingAllocation::Nth(n, 1);
      EXPECT_NO_THROW(h.Key("SHIFT NEXT SCREEN").Run());
    }
    if (!h.ended()) continue;
    ++fatal;
    EXPECT_EQ(h.exitCode(), 1);
    EXPECT_NE(h.exitMessage().find("SORRY! Not enough memory."), std::string::npos)
        << h.exitMessage();
    EXPECT_NE(h.exitMessage().find("F.TXT.save"), std::string::npos) << h.exitMessage();
    EXPECT_TRUE(h.ReadFile("F.TXT.save") == text);
    EXPECT_EQ(PassingFiles(h), std::vector<std::string>{});
  }
  EXPECT_GT(fatal, 0);
}

// An end under way (here one asked for by a signal) that meets a failed
// allocation never goes back to editing: it ends, or the exception leaves
// the editor for main's last resort, which ends without it.
TEST(FailedAllocation, AnEndUnderWayIsNotUndone) {
  const auto endBySignal = [](Harness& h, long n) {
    h.Open("F.TXT", "one\r\ntwo\r\n");
    h.Type("x").Run();
    h.platform().pendingSignals.terminate = true;
    h.platform().pendingSignals.terminateSignal = 15;
    FailingAllocation fail = FailingAllocation::Nth(n < 0 ? 1L << 40 : n);
    const long start = AllocationsSoFar();
    bool escaped = false;
    try {
      h.Type("z").Run();
    } catch (const std::bad_alloc&) {
      escaped = true;
    }
    return std::pair{AllocationsSoFar() - start, escaped};
  };
  Harness dry;
  const long count = endBySignal(dry, -1).first;
  ASSERT_TRUE(dry.ended());
  for (long n = 0; n < count; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(count));
    Harness h;
    const bool escaped = endBySignal(h, n).second;
    EXPECT_TRUE(h.ended() || escaped);
    if (h.ended()) {
      EXPECT_EQ(h.exitCode(), 128 + 15);
    }
  }
}

// The line counts grow in the middle of a spill, after the chunk went to
// its file and before the window is cut: a block that finds no memory must
// not stop the spill halfway. The counts are then not used (the jumps walk
// line by line) until a new text.
TEST(FailedAllocation, ALineCountBlockWithoutMemoryLeavesTheCountsUnusedNotWrong) {
  Harness h;
  h.Open("F.TXT", "one\r\ntwo\r\n");
  Editor& editor = h.editor();
  {
    FailingAllocation fail = FailingAllocation::OfAtLeast(1);
    // Blocks that do not merge, enough to need more room for the list.
    for (int n = 0; n < 300; ++n) EXPECT_NO_THROW(editor.lines.before.Append(kIndexBlock, 1));
    EXPECT_NO_THROW(editor.lines.after.Prepend(kIndexBlock, 1));
    EXPECT_TRUE(fail.fired());
  }
  EXPECT_TRUE(editor.lines.before.lost());
  std::uint64_t number = 0;
  EXPECT_FALSE(CountedLineNumber(editor, number));
  EXPECT_FALSE(CountedLineEnds(editor, number));
  ResetLineCounts(editor);
  EXPECT_TRUE(CountedLineNumber(editor, number));
  EXPECT_EQ(number, 1u);
}

}  // namespace
}  // namespace zek::testing
