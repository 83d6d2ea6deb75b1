// The macro file: SHIFT DO writes the table as 2400 bytes of little-endian
// words and replaces the old file only once the new one is complete;
// start-up reads it back, and a file it cannot use costs the macros with a
// warning, never the edit.
#include "macros/macro_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/failing_file_service.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "macros/macro_table.h"

namespace zek::testing {
namespace {

std::string Word(KeyCode k) {
  return {static_cast<char>(k.word() & 0xFF), static_cast<char>(k.word() >> 8)};
}

// A file image with `keys` at the start of `slot`.
void PutKeys(std::string& file, int slot, const std::vector<KeyCode>& keys) {
  std::size_t at = static_cast<std::size_t>(slot) * kMacroSlotBytes;
  for (KeyCode k : keys) {
    file.replace(at, 2, Word(k));
    at += 2;
  }
}

bool NoLeftovers(const Harness& h) {
  for (const auto& entry : std::filesystem::directory_iterator(h.dir())) {
    if (entry.path().filename().string().starts_with("MACROS.ZEK.")) return false;
  }
  return true;
}

TEST(MacroFile, SavingWritesTheTableAsLittleEndianWords) {
  Harness h;
  h.Start();
  h.Keys({"CTRL DO", "F17", "a", "RETURN", "CTRL RETURN"});
  h.Keys({"CTRL DO", "CTRL PF2", "SHIFT F17", "CTRL UP", "SHIFT LF", "CTRL RETURN"});
  h.Keys({"CTRL DO", "F20", "CTRL PF1", "CTRL RETURN"});
  h.Key("SHIFT DO").Run();
  const std::string file = h.ReadFile("MACROS.ZEK");
  ASSERT_EQ(file.size(), 2400u);
  std::string expected(2400, '\0');
  expected.replace(0, 4, std::string("a\0\x0d\0", 4));
  expected.replace(300, 2, std::string("\x59\x05", 2));                   // slot 3: CTRL PF1
  expected.replace(2100, 6, std::string("\x13\x03\x27\x05\x0a\x02", 6));  // slot 21
  EXPECT_TRUE(file == expected);
  EXPECT_TRUE(NoLeftovers(h));
  EXPECT_EQ(h.RowTrimmed(24).find("Please wait"), std::string::npos);
  // Saving again writes the same bytes over the file.
  h.Key("SHIFT DO").Run();
  EXPECT_TRUE(h.ReadFile("MACROS.ZEK") == expected);
}

TEST(MacroFile, APleaseWaitStandsWhileTheFileIsWritten) {
  Harness h;
  h.Start();
  h.TakeTranscript();
  h.Key("SHIFT DO").Run();
  const std::string sent = h.TakeTranscript();
  EXPECT_NE(sent.find("\x1b[1m\x1b[5mPlease wait. . .\x1b[0m"), std::string::npos);
  EXPECT_EQ(h.ReadFile("MACROS.ZEK"), std::string(2400, '\0'));  // empty macros are saved too
}

struct LoadCase {
  const char* what;
  std::size_t size;
  int slotsLoaded;  // -1: refused with the warning
};

// Slot k of the file holds the letter 'a' + k, 49 times, and a last word
// that is not zero (which loading must clear).
std::string FullFile(std::size_t size) {
  std::string file(2400, '\0');
  for (int slot = 0; slot < MacroTable::kSlots; ++slot) {
    PutKeys(file, slot, std::vector<KeyCode>(50, KeyCode::Character('a' + slot)));
  }
  file.resize(size, 'x');
  return file;
}

TEST(MacroFile, StartUpLoadsWholeSlotsAndRefusesOtherSizes) {
  const std::vector<LoadCase> cases = {
      {"the whole table", 2400, 24},  {"half of it: slots 0 to 11", 1200, 12},
      {"one slot", 100, 1},           {"empty", 0, -1},
      {"a slot cut short", 1250, -1}, {"one byte", 1, -1},
      {"a byte too many", 2401, -1},  {"twice the table", 4800, -1},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.WriteFile("MACROS.ZEK", FullFile(c.size));
    h.Start();
    ASSERT_FALSE(h.ended());
    if (c.slotsLoaded < 0) {
      EXPECT_EQ(h.RowTrimmed(24), "WARNING: MACROS.ZEK is not a macro file; no macros loaded.");
      // The first key gives the row back to the status.
      h.Key("UP").Run();
    }
    EXPECT_TRUE(h.RowTrimmed(24).starts_with(" Line: 1 ")) << h.RowTrimmed(24);
    EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{""});
    const int loaded = c.slotsLoaded < 0 ? 0 : c.slotsLoaded;
    for (int slot = 0; slot < MacroTable::kSlots; ++slot) {
      SCOPED_TRACE(slot);
      const std::size_t start = SlotStart(slot);
      const KeyCode want = slot < loaded ? KeyCode::Character('a' + slot) : KeyCode();
      EXPECT_EQ(h.editor().macros.words[start], want);
      EXPECT_EQ(h.editor().macros.words[start + 48], want);
      EXPECT_EQ(h.editor().macros.words[start + 49].word(), 0);
    }
    // A loaded slot plays its 49 keys and stops at the end of the slot.
    if (loaded > 0) {
      h.Key("F17").Run();
      EXPECT_EQ(Lines(h.editor()), std::vector{std::string(49, 'a')});
    }
    // The file is not touched by loading.
    EXPECT_TRUE(h.ReadFile("MACROS.ZEK") == FullFile(c.size));
  }
}

// A directory whose absolute name is longer than the longest path the
// system takes, made current: each level is made and entered by its own
// name. Taken down the same way, level by level, since no name reaches
// its bottom from outside.
class DeepDirectory {
 public:
  DeepDirectory() {
    const std::string level(200, 'd');
    while (depth_ * (level.size() + 1) <= PATH_MAX) {
      if (::mkdir(level.c_str(), 0700) != 0 || ::chdir(level.c_str()) != 0) return;
      ++depth_;
    }
    made_ = true;
  }
  ~DeepDirectory() {
    const std::string level(200, 'd');
    for (; depth_ > 0; --depth_) {
      EmptyHere();
      if (::chdir("..") != 0) return;
      ::rmdir(level.c_str());
    }
  }
  DeepDirectory(const DeepDirectory&) = delete;
  DeepDirectory& operator=(const DeepDirectory&) = delete;
  bool made() const { return made_; }

 private:
  // The files and the one directory of the level left behind by a test.
  static void EmptyHere() {
    DIR* here = ::opendir(".");
    if (here == nullptr) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(here)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(here);
    for (const std::string& name : names) {
      if (::unlink(name.c_str()) != 0) ::rmdir(name.c_str());
    }
  }

  int depth_ = 0;
  bool made_ = false;
};

// Started deeper than the longest path, the editor still reads the macro
// file of its start-up directory: none is no message, a good one is
// loaded, and only a real failure is reported.
TEST(MacroFile, AStartUpDirectoryDeeperThanTheLongestPathKeepsItsMacroFile) {
  struct Case {
    const char* what;
    std::function<void()> make;  // in the current directory
    int slotsLoaded;
    const char* message;
  } const cases[] = {
      {"none", [] {}, 0, ""},
      {"one slot",
       [] { std::ofstream("MACROS.ZEK", std::ios::binary) << FullFile(kMacroSlotBytes); }, 1, ""},
      {"a directory in its place", [] { ::mkdir("MACROS.ZEK", 0700); }, 0,
       "WARNING: MACROS.ZEK can't be read; no macros loaded."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    DeepDirectory deep;
    ASSERT_TRUE(deep.made());
    c.make();
    h.Start();
    ASSERT_FALSE(h.ended());
    // The warning stands on row 24 until the first key; the status otherwise.
    const std::string said = h.RowTrimmed(24);
    if (c.message[0] != '\0') {
      EXPECT_EQ(said, c.message);
    } else {
      EXPECT_EQ(said.find("WARNING"), std::string::npos) << said;
    }
    const KeyCode first = h.editor().macros.words[SlotStart(0)];
    EXPECT_EQ(first, c.slotsLoaded > 0 ? KeyCode::Character('a') : KeyCode());
    // Its temporary files are in the deep directory and go at the end.
    h.Key("CANCEL").Key("y").Run();
    ASSERT_TRUE(h.ended());
  }
}

TEST(MacroFile, NoMacroFileIsNoMessage) {
  Harness h;
  h.Start();
  EXPECT_FALSE(h.ended());
  EXPECT_EQ(h.RowTrimmed(10), "");
  EXPECT_TRUE(h.editor().macros.words == MacroTable{}.words);
}

TEST(MacroFile, AMacroFileThatCannotBeReadWarns) {
  Harness h;
  std::filesystem::create_directory(h.dir() / "MACROS.ZEK");
  h.Start();
  EXPECT_EQ(h.RowTrimmed(24), "WARNING: MACROS.ZEK can't be read; no macros loaded.");
  EXPECT_FALSE(h.ended());
  EXPECT_TRUE(h.editor().macros.words == MacroTable{}.words);
  // Saving cannot put a file in the directory's place either.
  h.Key("SHIFT DO").Checkpoint([](Harness& at) {
    EXPECT_EQ(at.RowTrimmed(10), "         SORRY! No directory space on disk.");
  });
  h.Key("SPACE").Run();
  EXPECT_TRUE(std::filesystem::is_directory(h.dir() / "MACROS.ZEK"));
  EXPECT_TRUE(NoLeftovers(h));
}

TEST(MacroFile, AReadTheSystemRefusesWarns) {
  Harness h;
  h.WriteFile("MACROS.ZEK", FullFile(2400));
  MacroTable table;
  table.words[7] = KeyCode::Character('z');
  auto files = std::make_unique<FailingFileService>();
  FailingFileService& failing = *files;
  // The handle the next open gets is not known beforehand; a refused read
  // of every file the service opens stands for it.
  OpenError error;
  const FileHandle probe = failing.OpenRead((h.dir() / "MACROS.ZEK").string(), error);
  ASSERT_NE(probe, kNoFile);
  failing.Close(probe);
  failing.RefuseReadOn(probe);  // the next open takes the same number
  EXPECT_EQ(ReadMacroFile(failing, (h.dir() / "MACROS.ZEK").string(), table),
            MacroLoad::kUnreadable);
  EXPECT_TRUE(table.words == MacroTable{}.words);
}

// Saving then starting again gives the same macros back.
TEST(MacroFile, SavedMacrosComeBackAtTheNextStart) {
  std::string saved;
  std::vector<KeyCode> slot9;
  {
    Harness h;
    h.Start();
    h.Keys({"CTRL DO", "SHIFT F18", "h", "e", "y", "TAB", "SHIFT CTRL DOWN", "CTRL RETURN"});
    h.Key("SHIFT DO").Run();
    saved = h.ReadFile("MACROS.ZEK");
    for (int i = 0; i < 5; ++i) slot9.push_back(h.editor().macros.words[SlotStart(9) + i]);
  }
  Harness h;
  h.WriteFile("MACROS.ZEK", saved);
  h.Start();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h.editor().macros.words[SlotStart(9) + i], slot9[i]);
  h.Key("SHIFT F18").Run();
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{"hey     "});  // the tab typed spaces
}

struct SaveFailure {
  const char* what;
  void (*arm)(FailingFileService&);
  const char* message;
};

TEST(MacroFile, AFailedSaveSaysSoAndLeavesTheOldFile) {
  const std::vector<SaveFailure> cases = {
      {"no file can be created", [](FailingFileService& f) { f.FailCreate(); },
       "SORRY! No directory space on disk."},
      {"the disk fills up", [](FailingFileService& f) { f.FailWriteAfterBytes(1000); },
       "SORRY! Can't save the macros. The disk is full."},
      {"the close loses the data", [](FailingFileService& f) { f.FailClose(); },
       "SORRY! Can't save the macros. The disk is full."},
      {"the new file cannot take the old one's name", [](FailingFileService& f) { f.FailRename(); },
       "SORRY! No directory space on disk."},
  };
  for (const SaveFailure& c : cases) {
    SCOPED_TRACE(c.what);
    auto files = std::make_unique<FailingFileService>();
    FailingFileService& failing = *files;
    Harness h({}, std::move(files));
    const std::string old = FullFile(2400);
    h.WriteFile("MACROS.ZEK", old);
    h.Start();
    h.Keys({"CTRL DO", "F17", "n", "e", "w", "CTRL RETURN"}).Run();
    c.arm(failing);
    h.Key("SHIFT DO").Checkpoint([&c](Harness& at) {
      EXPECT_EQ(at.RowTrimmed(10), std::string(9, ' ') + c.message);
      EXPECT_EQ(at.RowTrimmed(22), std::string(24, ' ') + "Press any key to continue.");
    });
    h.Key("SPACE").Run();
    failing.Reset();
    EXPECT_FALSE(h.ended());
    EXPECT_TRUE(h.ReadFile("MACROS.ZEK") == old);
    EXPECT_TRUE(NoLeftovers(h));
    EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{""});
    // The edit goes on, and a later save succeeds.
    h.Key("SHIFT DO").Run();
    EXPECT_EQ(h.ReadFile("MACROS.ZEK").substr(0, 6), std::string("n\0e\0w\0", 6));
  }
}

// The name is never written through: a link there (planted, or left from
// the days when it was followed) is replaced by the new file, and the file
// it led to, or the file it would have made, stays as it was.
TEST(MacroFile, SavingReplacesALinkAndNeverWritesThroughIt) {
  struct LinkCase {
    const char* what;
    bool targetExists;
  };
  const LinkCase kCases[] = {{"a link to someone's file", true},
                             {"a link to a name not yet taken", false}};
  for (const LinkCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Harness h;
    std::filesystem::create_directory(h.dir() / "keep");
    if (c.targetExists) h.WriteFile("keep/victim", FullFile(2400));
    std::filesystem::create_symlink("keep/victim", h.dir() / "MACROS.ZEK");
    h.Start();
    // Not read through the link either.
    EXPECT_EQ(h.RowTrimmed(24), "WARNING: MACROS.ZEK is a link; no macros loaded.");
    EXPECT_TRUE(h.editor().macros.words == MacroTable{}.words);
    h.Keys({"CTRL DO", "F17", "x", "CTRL RETURN", "SHIFT DO"}).Run();
    EXPECT_FALSE(std::filesystem::is_symlink(h.dir() / "MACROS.ZEK"));
    std::string expected(2400, '\0');
    expected[0] = 'x';
    EXPECT_TRUE(h.ReadFile("MACROS.ZEK") == expected);
    EXPECT_EQ(h.FileExists("keep/victim"), c.targetExists);
    if (c.targetExists) {
      EXPECT_TRUE(h.ReadFile("keep/victim") == FullFile(2400));
    }
    EXPECT_TRUE(NoLeftovers(h));
  }
}

// A macro plays keys as the user, so a file another account could have put
// in a shared directory, or could still change, is not loaded: row 24 says
// why and the macro keys only beep.
TEST(MacroFile, AFileOthersCouldHavePlantedIsNotLoaded) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  struct PlantCase {
    const char* what;
    std::uint32_t owner;
    unsigned mode;
    const char* warning;  // nullptr: loaded
  };
  constexpr std::uint32_t kNobody = 65534;
  const PlantCase kCases[] = {
      {"another user's", kNobody, 0644,
       "WARNING: MACROS.ZEK is another user's file; no macros loaded."},
      {"another user's, for him alone", kNobody, 0600,
       "WARNING: MACROS.ZEK is another user's file; no macros loaded."},
      {"the group may write it", 0, 0664,
       "WARNING: Others may change MACROS.ZEK; no macros loaded."},
      {"everyone may write it", 0, 0646,
       "WARNING: Others may change MACROS.ZEK; no macros loaded."},
      {"the user's, read by all", 0, 0644, nullptr},
      {"the user's alone", 0, 0600, nullptr},
  };
  for (const PlantCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Harness h;
    // PF1 would type over the user's text.
    std::string file(2400, '\0');
    PutKeys(file, 4, {KeyCode::Character('X'), KeyCode::Character('X')});
    h.WriteFile("MACROS.ZEK", file);
    const std::string path = (h.dir() / "MACROS.ZEK").string();
    ASSERT_EQ(::chown(path.c_str(), c.owner, 0), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    h.WriteFile("T.TXT", "mine\n");
    h.Start("T.TXT");
    ASSERT_FALSE(h.ended());
    h.TakeTranscript();
    if (c.warning != nullptr) {
      EXPECT_EQ(h.RowTrimmed(24), c.warning);
      EXPECT_TRUE(h.editor().macros.words == MacroTable{}.words);
      h.Key("PF1").Run();
      EXPECT_EQ(Bells(h.TakeTranscript()), 1);
      EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"mine", ""}));
    } else {
      EXPECT_EQ(h.RowTrimmed(24).find("WARNING"), std::string::npos) << h.RowTrimmed(24);
      h.Key("PF1").Run();
      EXPECT_EQ(Lines(h.editor()).front().substr(0, 2), "XX");
    }
    EXPECT_TRUE(h.ReadFile("MACROS.ZEK") == file);
  }
}

// The trust rule itself, on the facts a file's status gives.
TEST(MacroFile, TheTrustRule) {
  struct TrustCase {
    const char* what;
    FileKind kind;
    std::uint32_t owner;
    std::uint32_t mode;
    std::uint32_t user;
    FileTrust trust;
  };
  const TrustCase kCases[] = {
      {"the user's", FileKind::kRegular, 1000, 0644, 1000, FileTrust::kTrusted},
      {"root's, for another user", FileKind::kRegular, 0, 0644, 1000, FileTrust::kTrusted},
      {"another user's", FileKind::kRegular, 1001, 0600, 1000, FileTrust::kAnotherUsers},
      {"the user's, the group may write", FileKind::kRegular, 1000, 0620, 1000,
       FileTrust::kWritableByOthers},
      {"the user's, all may write", FileKind::kRegular, 1000, 0602, 1000,
       FileTrust::kWritableByOthers},
      {"root's, all may write", FileKind::kRegular, 0, 0666, 1000, FileTrust::kWritableByOthers},
      {"other bits do not count", FileKind::kRegular, 1000, 04755, 1000, FileTrust::kTrusted},
      {"a link", FileKind::kSymbolicLink, 1000, 0777, 1000, FileTrust::kNotRegular},
      {"a directory", FileKind::kDirectory, 1000, 0755, 1000, FileTrust::kNotRegular},
  };
  for (const TrustCase& c : kCases) {
    SCOPED_TRACE(c.what);
    FileStatus status;
    status.kind = c.kind;
    status.owner = c.owner;
    status.mode = c.mode;
    EXPECT_EQ(TrustOf(status, c.user), c.trust);
  }
}

// Saved with the permissions of a new file less any write for others, so
// that the next start takes it up, whatever the umask.
TEST(MacroFile, ASavedFileIsOneTheNextStartLoads) {
  const mode_t old = ::umask(0002);
  std::string saved;
  unsigned mode = 0;
  {
    Harness h;
    h.Start();
    h.Keys({"CTRL DO", "F17", "q", "CTRL RETURN", "SHIFT DO"}).Run();
    saved = h.ReadFile("MACROS.ZEK");
    mode = h.FileMode("MACROS.ZEK");
  }
  ::umask(old);
  EXPECT_EQ(mode, 0664u & ~0022u);
  Harness h;
  h.WriteFile("MACROS.ZEK", saved);
  ::chmod((h.dir() / "MACROS.ZEK").c_str(), mode);
  h.Start();
  EXPECT_EQ(h.RowTrimmed(24).find("WARNING"), std::string::npos) << h.RowTrimmed(24);
  EXPECT_EQ(h.editor().macros.words[0], KeyCode::Character('q'));
}

// A name left behind by an earlier save that was cut short is not reused.
TEST(MacroFile, AnOldNewFileIsLeftAlone) {
  Harness h;
  h.WriteFile("MACROS.ZEK.new", "someone's");
  h.Start();
  h.Key("SHIFT DO").Run();
  EXPECT_EQ(h.ReadFile("MACROS.ZEK").size(), 2400u);
  EXPECT_EQ(h.ReadFile("MACROS.ZEK.new"), "someone's");
  EXPECT_FALSE(h.FileExists("MACROS.ZEK.new1"));
}

// The macro file belongs to the start-up directory, wherever a name is
// looked for later.
TEST(MacroFile, TheFileIsReadAndWrittenInTheStartUpDirectory) {
  Harness h;
  h.WriteFile("MACROS.ZEK", FullFile(100));
  h.Start();
  EXPECT_EQ(h.editor().startupDirectory, std::filesystem::canonical(h.dir()).string());
  std::filesystem::create_directory(h.dir() / "elsewhere");
  std::filesystem::current_path(h.dir() / "elsewhere");
  h.Key("SHIFT DO").Run();
  std::filesystem::current_path(h.dir());
  EXPECT_FALSE(h.FileExists("elsewhere/MACROS.ZEK"));
  EXPECT_EQ(h.ReadFile("MACROS.ZEK").substr(0, 2), std::string("a\0", 2));
  EXPECT_EQ(h.ReadFile("MACROS.ZEK").size(), 2400u);
}

}  // namespace
}  // namespace zek::testing
