// A temporary file cut from outside is damage, not the end of the text:
// saving refuses to put what is left over the user's file. And a save that
// a terminating signal cuts short leaves the old file too.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "files/save_file.h"
#include "harness/harness.h"
#include "text/paging_fixture.h"
#include "text/text_reader.h"

namespace zek::testing {
namespace {

namespace fs = std::filesystem;

std::string NumberedLines(std::size_t size) {
  std::string out;
  for (int n = 1; out.size() < size; ++n) out += "line " + std::to_string(n) + " of many\r\n";
  return out;
}

// Files the save may have left: new versions and backups.
std::set<std::string> Leftovers(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("ZEK.$S") || name.ends_with(".BAK")) names.insert(name);
  }
  return names;
}

struct DamageCase {
  const char* name;
  std::vector<std::string> keys;  // where the window is when the file is cut
  bool cutBefore;                 // the before file, else the after file
};

TEST(DamagedTempFiles, SavingRefusesAndTheUserKeepsTheOldFile) {
  const DamageCase cases[] = {
      {"the after file, at the top of the text", {"X"}, false},
      {"the after file, with text before the window too", {"NEXT SCREEN", "X"}, false},
      {"the before file, at the bottom of the text", {"SHIFT NEXT SCREEN", "X"}, true},
  };
  const std::string original = NumberedLines(180'000);
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.WriteFile("F.TXT", original);
    h.Start("F.TXT");
    for (const std::string& key : c.keys) h.Key(key);
    h.Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    const TempFiles& temp = h.editor().temp;
    const std::string cut = c.cutBefore ? temp.names[0] : temp.afterName();
    const auto size = fs::file_size(h.dir() / cut);
    ASSERT_GT(size, 10'000u);
    fs::resize_file(h.dir() / cut, size / 2);

    h.Key("EXIT").Run();
    ASSERT_FALSE(h.ended());
    EXPECT_EQ(h.RowTrimmed(10),
              std::string(9, ' ') + "SORRY! Can't read temp files. File not saved.");
    EXPECT_TRUE(h.ReadFile("F.TXT") == original);
    EXPECT_EQ(Leftovers(h.dir()), std::set<std::string>{});
  }
}

TEST(DamagedTempFiles, TheReadersTellDamageFromTheEnd) {
  PagingWorld w;
  w.LoadSplit(Filled(40, 30), 10);
  const std::string stream = w.AfterFileBytes();
  auto readAfter = [&] { return ReadAfterText(w.editor(), [](auto) { return true; }); };
  EXPECT_EQ(readAfter(), PieceRead::kComplete);
  w.WriteAfterFile(stream.substr(0, stream.size() - 1));  // no end mark
  EXPECT_EQ(readAfter(), PieceRead::kDamaged);
  w.WriteAfterFile("");
  EXPECT_EQ(readAfter(), PieceRead::kDamaged);

  PagingWorld b;
  b.LoadBehind(Filled(40, 30), 20);
  auto readBefore = [&] { return ReadBeforeText(b.editor(), [](auto) { return true; }); };
  EXPECT_EQ(readBefore(), PieceRead::kComplete);
  b.editor().files.Truncate(b.editor().temp.before(), b.editor().temp.beforeLength - 1);
  EXPECT_EQ(readBefore(), PieceRead::kDamaged);
}

// A signal that asks for the end while the text is being saved: the save
// stops between two blocks, the half-written new version goes, the old
// file stays, and the text is kept in the emergency file instead.
TEST(SaveCutShort, TheOldFileStaysAndTheTextGoesToTheEmergencyFile) {
  const std::string original = NumberedLines(300'000);
  Harness h;
  h.WriteFile("F.TXT", original);
  h.Start("F.TXT");
  h.Type("X").Key("DOWN").Run();
  ASSERT_FALSE(h.ended());
  h.platform().pendingSignals.terminate = true;
  h.platform().pendingSignals.terminateSignal = 15;
  ASSERT_TRUE(h.platform().EndRequested());
  h.Type("q");  // the key that the failure message waits for
  std::optional<ProgramEnded> end;
  try {
    SaveFile(h.editor(), h.editor(), h.editor().saveReserve, false);
  } catch (const ProgramEnded& ended) {
    end = ended;
  }
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 143);
  EXPECT_EQ(end->message, "ended by signal 15; the text was saved in F.TXT.save");
  EXPECT_TRUE(h.ReadFile("F.TXT") == original);
  EXPECT_EQ(Leftovers(h.dir()), std::set<std::string>{});
  EXPECT_TRUE(h.ReadFile("F.TXT.save") == "X" + original);
}

}  // namespace
}  // namespace zek::testing
