// The recovery file follows the history: what is new is appended, and a
// history cut back by a change after an undo is copied again from the cut.
#include "app/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "app/editor.h"
#include "harness/harness.h"
#include "text/history.h"

namespace zek::testing {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& name, std::int64_t size) {
  std::ifstream in(name, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(size, bytes.size())));
  return bytes;
}

// At each checkpoint the recovery file is brought up to date and read back:
// it must hold the history as the history file holds it, and where it stands.
void ExpectCopyOfHistory(Harness& h, const char* when) {
  SCOPED_TRACE(when);
  Editor& editor = h.editor();
  BringRecoveryUpToDate(editor, true);
  ASSERT_FALSE(editor.recovery.name.empty());
  const RecoveryRead read = ReadRecoveryFile(editor.files, editor.recovery.name);
  ASSERT_EQ(read.refusal, RecoveryRefusal::kNone);
  EXPECT_EQ(read.image.history, Bytes(editor.history.name, editor.history.end));
  EXPECT_EQ(read.image.done, editor.history.done);
  EXPECT_EQ(read.image.file.base, kHistoryHeaderSize);
}

TEST(RecoveryFollowsHistory, AppendsAndCopiesAgainFromACut) {
  Harness h;
  std::string name;
  h.WriteFile("a.txt", "one\ntwo\nthree\n");
  h.Type("abc")
      .Checkpoint([](Harness& h) { ExpectCopyOfHistory(h, "a typing run still open"); })
      .Keys({"DOWN ARROW", "SHIFT REMOVE"})
      .Checkpoint([](Harness& h) { ExpectCopyOfHistory(h, "a line removed"); })
      .Key("SHIFT CANCEL")
      .Checkpoint([](Harness& h) { ExpectCopyOfHistory(h, "a step undone"); })
      .Type("xy")
      .Checkpoint([&name](Harness& h) {
        ExpectCopyOfHistory(h, "another way after the undo");
        name = h.editor().recovery.name;
      })
      .Keys({"SHIFT CANCEL", "SHIFT CANCEL"})
      .Checkpoint([](Harness& h) {
        BringRecoveryUpToDate(h.editor(), true);
        EXPECT_TRUE(h.editor().recovery.name.empty()) << "all undone: the file holds the text";
      })
      .Keys({"CTRL CANCEL", "CTRL CANCEL", "EXIT"})
      .Checkpoint([](Harness& h) {
        BringRecoveryUpToDate(h.editor(), true);
        EXPECT_TRUE(h.editor().recovery.name.empty()) << "saved: no recovery file";
      })
      .Start("a.txt");
  EXPECT_EQ(h.ReadFile("a.txt").rfind("abcone\n", 0), 0u) << h.ReadFile("a.txt");
  EXPECT_FALSE(name.empty());
  EXPECT_FALSE(std::filesystem::exists(name));
}

// A recovery file of a run that is gone, for `name` in the harness's
// directory as it is on disk, holding `history` as the history to replay.
void PlantRecoveryFile(Harness& h, const std::string& name,
                       const std::vector<std::uint8_t>& history, std::int64_t done) {
  const std::string path = std::filesystem::canonical(h.dir() / name).string();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  RecoveredFile facts;
  facts.run = {0, 1};  // no process has the number 0: the run is gone
  facts.path = path;
  facts.existed = true;
  facts.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  facts.size = st.st_size;
  facts.modifiedNanoseconds = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
  facts.form = {LineEndForm::kLf, TextEncoding::kUtf8, false};
  facts.finalLineEnd = true;
  facts.base = kHistoryHeaderSize;
  std::vector<std::uint8_t> bytes = RecoveryHeader(facts);
  const auto copy = HistoryBytesEntry(0, history);
  bytes.insert(bytes.end(), copy.begin(), copy.end());
  const auto mark = MarkEntry(done, static_cast<std::int64_t>(history.size()));
  bytes.insert(bytes.end(), mark.begin(), mark.end());
  const std::string file = RecoveryFileName(h.dir().string(), path);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  std::filesystem::permissions(
      file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(RecoveryOffer, AHistoryThatDoesNotHoldTogetherIsNeverReplayed) {
  Harness h;
  h.WriteFile("a.txt", "one\ntwo\n");
  // Whole entries with good sums, but records that are no steps.
  std::vector<std::uint8_t> history(std::begin(kHistoryMagic), std::end(kHistoryMagic));
  for (int i = 0; i < 4; ++i)
    history.push_back(static_cast<std::uint8_t>(kHistoryVersion >> (8 * i)));
  history.insert(history.end(), 40, 0x02);
  PlantRecoveryFile(h, "a.txt", history, static_cast<std::int64_t>(history.size()));
  h.Checkpoint([](Harness& h) {
     EXPECT_NE(h.RowTrimmed(24).find("Recover them?"), std::string::npos) << h.RowTrimmed(24);
   })
      .Type("y")
      .Checkpoint([](Harness& h) {
        EXPECT_NE(h.RowTrimmed(24).find("could not be recovered"), std::string::npos)
            << h.RowTrimmed(24);
        EXPECT_FALSE(h.editor().edit.textChanged);
      })
      .Keys({"EXIT"})
      .Start("a.txt");
  EXPECT_EQ(h.ReadFile("a.txt"), "one\ntwo\n");
}

// The history of a run that erased or inserted more than a change keeps
// refers to files that run kept aside: an erase needs none of them to be
// made again, so recovery replays it (and this run's undo then has files of
// its own to take back); an insertion's text is gone with that run, so a
// history that holds one is refused as a whole, the text left as loaded.
TEST(RecoveryOffer, ALargeEraseIsReplayedALargeInsertionRefused) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + " of a text\n";
  struct Case {
    const char* what;
    std::vector<std::string_view> keys;
    bool recovered;
  };
  const Case cases[] = {
      {"F4", {"x", "NEXT SCREEN", "F4"}, true},
      {"SHIFT F4", {"x", "SHIFT F4"}, true},
      {"SHIFT INSERT", {"x", "SHIFT INSERT", "i", "n", ".", "t", "x", "t", "RETURN"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> history;
    std::int64_t done = 0;
    std::string changed;
    {
      Harness first;
      first.WriteFile("in.txt", text);
      first.Open("big.txt", text);
      first.Keys(c.keys).Run();
      const Editor& e = first.editor();
      ASSERT_TRUE(CanUndo(e.history));
      history = Bytes(e.history.name, e.history.end);
      done = e.history.done;
      first.Keys({"EXIT"}).Run();
      changed = first.ReadFile("big.txt");
    }
    Harness h;
    h.WriteFile("in.txt", text);
    h.WriteFile("big.txt", text);
    PlantRecoveryFile(h, "big.txt", history, done);
    h.Type("y").Keys({"EXIT"}).Start("big.txt");
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    if (!c.recovered) {
      EXPECT_TRUE(h.ReadFile("big.txt") == text);
      EXPECT_FALSE(CanUndo(h.editor().history));
      continue;
    }
    EXPECT_TRUE(h.ReadFile("big.txt") == changed);
    h.Keys({"SHIFT CANCEL", "EXIT"}).Run();
    EXPECT_TRUE(h.ReadFile("big.txt") == "x" + text);
    h.Keys({"SHIFT CANCEL", "CTRL CANCEL", "CTRL CANCEL", "EXIT"}).Run();
    EXPECT_TRUE(h.ReadFile("big.txt") == changed);
  }
}

}  // namespace
}  // namespace zek::testing
