// EXIT and SHIFT EXIT: the file written with its backup, and every way a
// save can fail leaving the previous version in place.
#include "files/save_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness/failing_file_service.h"
#include "harness/harness.h"
#include "harness/records.h"

namespace zek::testing {
namespace {

// The files in the directory, leaving out the editor's own temporary files.
std::set<std::string> FilesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with("ZEK.$$")) names.insert(name);
  }
  return names;
}

TEST(BackupName, ReplacesTheExtensionOfTheFilesOwnName) {
  struct Case {
    const char* name;
    const char* backup;
  } const cases[] = {
      {"FOO.TXT", "FOO.BAK"},
      {"FOO", "FOO.BAK"},
      {"README", "README.BAK"},
      {"notes.txt", "notes.BAK"},
      {"../NOTES.TXT", "../NOTES.BAK"},
      {"SUB.DIR/FOO", "SUB.DIR/FOO.BAK"},
      {"SUB.DIR/FOO.TXT", "SUB.DIR/FOO.BAK"},
      {"archive.tar.gz", "archive.BAK"},
      {"FOO.", "FOO.BAK"},
      {"FOO.BAK", "FOO.BAK"},
      {".profile", ".profile.BAK"},
      {"dir/.hidden", "dir/.hidden.BAK"},
      {"my notes.txt", "my notes.BAK"},
  };
  for (const Case& c : cases) EXPECT_EQ(BackupName(c.name), c.backup) << c.name;
}

TEST(Save, ExitWritesTheTextKeepsTheOldFileAsBackupAndStays) {
  Harness h;
  h.WriteFile("F.TXT", "one\r\ntwo\r\n");
  h.WriteFile("F.BAK", "an older backup");
  h.Start("F.TXT");
  h.TakeTranscript();
  h.Keys({"DOWN", "RIGHT"}).Type("X").Key("EXIT").Run();
  ASSERT_FALSE(h.ended());
  EXPECT_EQ(h.ReadFile("F.TXT"), "one\r\ntXwo\r\n");
  EXPECT_EQ(h.ReadFile("F.BAK"), "one\r\ntwo\r\n");
  EXPECT_EQ(FilesIn(h.dir()), (std::set<std::string>{"F.TXT", "F.BAK"}));

  const std::string sent = h.TakeTranscript();
  EXPECT_NE(sent.find("\x1b[1m\x1b[5mSaving file. . .\x1b[0m"), std::string::npos);
  // Editing goes on where it was: the message is gone, the cursor and the
  // terminal's insert mode are back.
  EXPECT_EQ(h.Row(24).find("Saving"), std::string::npos);
  EXPECT_EQ(h.CursorRow(), 2);
  EXPECT_EQ(h.CursorCol(), 3);
  EXPECT_TRUE(h.terminal().insertMode());
  EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"one", "tXwo", ""}));
}

// ZEKBAK=N: the save writes no backup and leaves an older one as it was,
// whether the new version is renamed into place or the file (with a second
// name) is rewritten; any other value keeps backups as before.
TEST(Save, ZekbakNoLeavesTheBackupNameAlone) {
  struct Case {
    const char* zekbak;  // nullptr: not set
    bool secondName;     // a hard link, so the file is rewritten in place
    bool keepsBackup;
  } const cases[] = {
      {"N", false, false}, {"no", true, false},   {"n", false, false},
      {"Y", false, true},  {nullptr, true, true}, {"x", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zekbak ? c.zekbak : "unset") + (c.secondName ? " linked" : ""));
    std::map<std::string, std::string> env;
    if (c.zekbak != nullptr) env["ZEKBAK"] = c.zekbak;
    Harness h(env);
    h.WriteFile("F.TXT", "old\r\n");
    h.WriteFile("F.BAK", "an older backup");
    std::set<std::string> names{"F.TXT", "F.BAK"};
    if (c.secondName) {
      std::filesystem::create_hard_link(h.dir() / "F.TXT", h.dir() / "OTHER");
      names.insert("OTHER");
    }
    h.Start("F.TXT");
    h.Type("new ").Key("EXIT").Run();
    ASSERT_FALSE(h.ended());
    EXPECT_EQ(h.ReadFile("F.TXT"), "new old\r\n");
    if (c.secondName) {
      EXPECT_EQ(h.ReadFile("OTHER"), "new old\r\n");
    }
    EXPECT_EQ(h.ReadFile("F.BAK"), c.keepsBackup ? "old\r\n" : "an older backup");
    EXPECT_EQ(FilesIn(h.dir()), names);
    EXPECT_EQ(h.Row(24).find("WARNING"), std::string::npos);
  }
}

// Without backups a new file gets none, and a name too long to take BAK
// is saved without the warning that it has none.
TEST(Save, ZekbakNoMakesNoBackupOfANewOrLongNamedFile) {
  const std::string longName(252, 'L');
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "long name" : "new file");
    Harness h(std::map<std::string, std::string>{{"ZEKBAK", "N"}});
    const std::string name = exists ? longName : "NEW.TXT";
    if (exists) h.WriteFile(name, "old\r\n");
    h.Start(name);
    h.Type("x").Key("EXIT").Run();
    ASSERT_FALSE(h.ended());
    EXPECT_EQ(FilesIn(h.dir()), std::set<std::string>{name});
    EXPECT_EQ(h.TakeTranscript().find("no backup was made"), std::string::npos);
  }
}

TEST(Save, SavingTwiceKeepsTheFirstSavesOutputAsBackup) {
  Harness h;
  h.Open("F.TXT", "a");
  h.Type("1").Key("EXIT").Type("2").Key("EXIT").Run();
  EXPECT_EQ(h.ReadFile("F.TXT"), "12a");
  EXPECT_EQ(h.ReadFile("F.BAK"), "1a");
}

TEST(Save, AFileNamedLikeItsBackupIsReplacedWithoutBackup) {
  Harness h;
  h.Open("FOO.BAK", "old\r\n");
  h.Type("new ").Key("EXIT").Run();
  EXPECT_EQ(h.ReadFile("FOO.BAK"), "new old\r\n");
  EXPECT_EQ(FilesIn(h.dir()), std::set<std::string>{"FOO.BAK"});
}

TEST(Save, BackupLiesBesideTheFileInItsDirectory) {
  Harness h;
  std::filesystem::create_directory(h.dir() / "sub.d");
  h.Open("sub.d/NOTES", "x");
  h.Key("EXIT").Run();
  EXPECT_EQ(h.ReadFile("sub.d/NOTES"), "x");
  EXPECT_EQ(h.ReadFile("sub.d/NOTES.BAK"), "x");
  EXPECT_EQ(FilesIn(h.dir() / "sub.d"), (std::set<std::string>{"NOTES", "NOTES.BAK"}));
}

TEST(Save, ThroughASymbolicLinkTheLinkStaysAndItsFileGetsTheText) {
  Harness h;
  std::filesystem::create_directory(h.dir() / "real");
  h.WriteFile("real/NOTES.TXT", "old\r\n");
  std::filesystem::create_symlink("real/NOTES.TXT", h.dir() / "link.txt");
  h.Start("link.txt");
  h.Type("new ").Key("EXIT").Run();
  ASSERT_FALSE(h.ended());
  EXPECT_TRUE(std::filesystem::is_symlink(h.dir() / "link.txt"));
  EXPECT_EQ(h.ReadFile("real/NOTES.TXT"), "new old\r\n");
  EXPECT_EQ(h.ReadFile("real/NOTES.BAK"), "old\r\n");
  EXPECT_FALSE(h.FileExists("link.BAK"));
}

TEST(Save, KeepsThePermissionsOfTheFileItReplaces) {
  Harness h;
  h.WriteFile("F.TXT", "x");
  std::filesystem::permissions(h.dir() / "F.TXT", std::filesystem::perms(0640));
  h.Start("F.TXT");
  h.Key("EXIT").Run();
  EXPECT_EQ(h.FileMode("F.TXT"), 0640u);
}

// The mode bits decide; root, whom they do not stop, is told when no one
// may write the file.
TEST(ReadOnlyFile, JudgedByTheModeBits) {
  constexpr std::uint32_t kRoot = 0;
  constexpr std::uint32_t kOwner = 1000;
  constexpr std::uint32_t kOther = 1001;
  struct Case {
    std::uint32_t mode;
    std::uint32_t user;
    bool readOnly;
  } const cases[] = {
      {0444, kRoot, true},  {0400, kRoot, true},   {0644, kRoot, false},  {0464, kRoot, false},
      {0446, kRoot, false}, {0444, kOwner, true},  {0644, kOwner, false}, {0466, kOwner, true},
      {0644, kOther, true}, {0664, kOther, false}, {0646, kOther, false}, {0200, kOwner, false},
  };
  for (const Case& c : cases) {
    FileStatus status;
    status.kind = FileKind::kRegular;
    status.owner = kOwner;
    status.mode = c.mode;
    EXPECT_EQ(ReadOnlyFor(status, c.user), c.readOnly) << std::oct << c.mode << " " << c.user;
  }
  FileStatus missing;
  EXPECT_FALSE(ReadOnlyFor(missing, kRoot));
}

// A file no one may write: the warning on the first screen until a key,
// and saving over it asks first; No keeps the file, Yes saves. A writable
// one warns of nothing and saves without asking.
TEST(ReadOnlyFile, WarnsOnOpeningAndTheSaveAsks) {
  constexpr char kOpenWarning[] = "WARNING: The file is read-only.";
  constexpr char kQuestion[] = "\x1b[1mWARNING:\x1b[0m The file is read-only. Save anyway? ";
  struct Case {
    unsigned mode;
    const char* answer;  // "" when nothing is asked
    bool saved;
  } const cases[] = {
      {0444, "n", false},
      {0444, "y", true},
      {0400, "y", true},
      {0644, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.answer);
    const bool asks = c.answer[0] != '\0';
    Harness h;
    h.WriteFile("F.TXT", "old\n");
    std::filesystem::permissions(h.dir() / "F.TXT", std::filesystem::perms(c.mode));
    h.Start("F.TXT");
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_EQ(h.RowTrimmed(24) == kOpenWarning, asks) << h.RowTrimmed(24);
    h.Type("new ").Run();
    EXPECT_EQ(h.RowTrimmed(24).find("WARNING"), std::string::npos) << "gone after a key";
    h.TakeTranscript();
    h.Key("EXIT");
    if (asks) h.Type(c.answer);
    h.Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_TRUE(h.keys().empty());
    EXPECT_EQ(h.TakeTranscript().find(kQuestion) != std::string::npos, asks);
    EXPECT_EQ(h.ReadFile("F.TXT"), c.saved ? "new old\n" : "old\n");
  }
}

TEST(Save, ANewFileGetsThePermissionsTheUmaskAllows) {
  const mode_t previous = ::umask(027);
  Harness h;
  h.Start("NEW.TXT");
  h.Type("x").Key("EXIT").Run();
  ::umask(previous);
  EXPECT_EQ(h.ReadFile("NEW.TXT"), "x\n");
  EXPECT_EQ(h.FileMode("NEW.TXT"), 0640u);
}

TEST(Save, WithoutAFileNameBothKeysBeepAndWriteNothing) {
  for (const char* key : {"EXIT", "SHIFT EXIT"}) {
    SCOPED_TRACE(key);
    Harness h;
    h.Start();
    h.Type("text");
    h.Run();
    h.TakeTranscript();
    h.Key(key).Run();
    const std::string sent = h.TakeTranscript();
    EXPECT_FALSE(h.ended());
    EXPECT_EQ(Bells(sent), 1);
    EXPECT_EQ(sent.find("Saving"), std::string::npos);
    EXPECT_TRUE(FilesIn(h.dir()).empty());
    EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{"text"});
  }
}

TEST(Save, ShiftExitSavesAndEndsWithCodeZero) {
  Harness h;
  h.Open("F.TXT", "a\r\n");
  h.Type("b").Key("SHIFT EXIT").Run();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 0);
  EXPECT_EQ(h.ReadFile("F.TXT"), "ba\r\n");
  EXPECT_EQ(h.ReadFile("F.BAK"), "a\r\n");
}

// Every failure: the message, the previous file and its old backup as they
// were, no partly written file left behind, the text still in the editor,
// and the editor still running after SHIFT EXIT too.
TEST(Save, EveryFailureKeepsThePreviousFileAndTheText) {
  struct Case {
    const char* what;
    std::function<void(FailingFileService&)> arm;
    int row;
    std::string message;
  } const cases[] = {
      {"no new file can be created, nor the file itself written",
       [](FailingFileService& f) {
         f.FailCreate();
         f.RefuseOpenForWriting("F.TXT");
       },
       10,
       std::string(6, ' ') +
           "WARNING: Out of directory space, or invalid file name. File not saved."},
      {"the new file cannot be put in place", [](FailingFileService& f) { f.FailRename(); }, 10,
       std::string(6, ' ') +
           "WARNING: Out of directory space, or invalid file name. File not saved."},
      {"nothing can be written", [](FailingFileService& f) { f.FailWriteAfterBytes(0); }, 10,
       std::string(9, ' ') + "Sorry!  The disk ran out of space."},
      {"a write comes back short", [](FailingFileService& f) { f.FailWriteAfterBytes(5); }, 10,
       std::string(9, ' ') + "Sorry!  The disk ran out of space."},
      {"the close fails", [](FailingFileService& f) { f.FailClose(); }, 10,
       std::string(9, ' ') + "Sorry!  The disk ran out of space."},
      {"the data cannot be brought to the disk", [](FailingFileService& f) { f.FailSync(); }, 10,
       std::string(9, ' ') + "Sorry!  The disk ran out of space."},
  };
  const std::string original = "first line\r\nsecond\r\n";
  for (const Case& c : cases) {
    for (const char* key : {"EXIT", "SHIFT EXIT"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + key);
      auto service = std::make_unique<FailingFileService>();
      FailingFileService& failing = *service;
      Harness h({}, std::move(service));
      h.WriteFile("F.TXT", original);
      h.WriteFile("F.BAK", "older");
      h.Start("F.TXT");
      h.Type("new ").Run();
      c.arm(failing);
      // The message waits for a key; a look at it, then the key.
      h.Key(key).Checkpoint([&](Harness& h) {
        failing.Reset();
        EXPECT_EQ(h.RowTrimmed(c.row), c.message);
        EXPECT_EQ(h.ReadFile("F.TXT"), original);
        EXPECT_EQ(h.ReadFile("F.BAK"), "older");
        EXPECT_EQ(FilesIn(h.dir()), (std::set<std::string>{"F.TXT", "F.BAK"}));
        h.Key("SPACE");
      });
      h.Run();
      ASSERT_FALSE(h.ended());
      EXPECT_TRUE(h.keys().empty());
      // The text is drawn again and editing goes on where it was.
      EXPECT_EQ(h.RowTrimmed(1), "new first line");
      EXPECT_EQ(h.RowTrimmed(c.row), "");
      EXPECT_EQ(h.CursorRow(), 1);
      EXPECT_EQ(h.CursorCol(), 5);
      EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"new first line", "second", ""}));

      // Once the disk is well again, the same text saves.
      h.Key("EXIT").Run();
      EXPECT_EQ(h.ReadFile("F.TXT"), "new first line\r\nsecond\r\n");
      EXPECT_EQ(h.ReadFile("F.BAK"), original);
    }
  }
}

// A directory under the backup name would leave the previous version
// nowhere: the user is asked first, and No keeps everything.
TEST(Save, ABackupNameTakenByADirectoryAsksFirst) {
  for (const char* answer : {"n", "BREAK", "RETURN", "y"}) {
    for (const char* key : {"EXIT", "SHIFT EXIT"}) {
      SCOPED_TRACE(std::string(answer) + ", " + key);
      Harness h;
      h.WriteFile("F.TXT", "old\r\n");
      std::filesystem::create_directory(h.dir() / "F.BAK");
      h.WriteFile("F.BAK/inside", "kept");
      h.Start("F.TXT");
      h.Type("new ").Run();
      h.TakeTranscript();
      h.Key(key).Key(answer).Run();
      const std::string sent = h.TakeTranscript();
      EXPECT_NE(sent.find("\x1b[1mWARNING:\x1b[0m The previous version cannot be kept as backup. "
                          "Save anyway? "),
                std::string::npos);
      const bool yes = answer[0] == 'y';
      EXPECT_EQ(h.ReadFile("F.TXT"), yes ? "new old\r\n" : "old\r\n");
      EXPECT_EQ(h.ReadFile("F.BAK/inside"), "kept");
      EXPECT_EQ(FilesIn(h.dir()), (std::set<std::string>{"F.TXT", "F.BAK"}));
      if (yes && std::string(key) == "SHIFT EXIT") {
        EXPECT_TRUE(h.ended());
        continue;
      }
      ASSERT_FALSE(h.ended());
      EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"new old", ""}));
      // Row 24 is the status row again and the cursor back in the text.
      EXPECT_EQ(h.Row(24).find("WARNING"), std::string::npos);
      EXPECT_NE(h.Row(24).find("File: F.TXT"), std::string::npos);
      EXPECT_EQ(h.CursorRow(), 1);
      EXPECT_EQ(h.CursorCol(), 5);
      EXPECT_TRUE(h.terminal().insertMode());
    }
  }
}

// Another program wrote the file after it was loaded (or after this
// editor's last save): the user is asked before it is saved over.
TEST(Save, AFileChangedOnDiskIsOnlySavedOverWhenTheUserSaysYes) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    const char* name;
    std::function<void(Harness&)> change;
    std::string onDisk;
  } const cases[] = {
      {"written longer", "F.TXT", [](Harness& h) { h.WriteFile("F.TXT", "theirs, longer\r\n"); },
       "theirs, longer\r\n"},
      {"written with the same size, at another time", "F.TXT",
       [](Harness& h) {
         const auto when = fs::last_write_time(h.dir() / "F.TXT");
         h.WriteFile("F.TXT", "OLD\r\n");
         fs::last_write_time(h.dir() / "F.TXT", when + std::chrono::seconds(2));
       },
       "OLD\r\n"},
      {"replaced by another file of the same size and time", "F.TXT",
       [](Harness& h) {
         const auto when = fs::last_write_time(h.dir() / "F.TXT");
         h.WriteFile("OTHER", "OLD\r\n");
         fs::last_write_time(h.dir() / "OTHER", when);
         fs::rename(h.dir() / "OTHER", h.dir() / "F.TXT");
       },
       "OLD\r\n"},
      {"made where there was none", "NEW.TXT", [](Harness& h) { h.WriteFile("NEW.TXT", "theirs"); },
       "theirs"},
  };
  for (const Case& c : cases) {
    for (const char* answer : {"n", "y"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + answer);
      Harness h;
      h.WriteFile("F.TXT", "old\r\n");
      h.Start(c.name);
      h.Type("mine ").Run();
      c.change(h);
      h.TakeTranscript();
      h.Key("EXIT").Key(answer).Run();
      ASSERT_FALSE(h.ended());
      EXPECT_NE(h.TakeTranscript().find(
                    "\x1b[1mWARNING:\x1b[0m Another program has changed the file. Save over it? "),
                std::string::npos);
      const std::string mine = h.ReadFile(c.name);
      if (answer[0] == 'n') {
        EXPECT_EQ(mine, c.onDisk);
        continue;
      }
      EXPECT_TRUE(mine.starts_with("mine ")) << mine;
      EXPECT_EQ(h.ReadFile(BackupName(c.name)), c.onDisk);
      // Saved over once, the file is this editor's again: no more questions.
      h.TakeTranscript();
      h.Type("again ").Key("EXIT").Run();
      EXPECT_EQ(h.TakeTranscript().find("WARNING"), std::string::npos);
      EXPECT_TRUE(h.ReadFile(c.name).starts_with("mine again ")) << h.ReadFile(c.name);
    }
  }
}

// MAIN SCREEN gave the text the name of a file that is there: the save
// asks whether to replace that file, naming it, and not whether another
// program changed it.
TEST(Save, ANameGivenOntoAnExistingFileAsksWhetherToReplaceIt) {
  const std::string longName = std::string(50, 'n') + ".TXT";
  struct Case {
    const char* what;
    const char* loaded;  // the file started with, none when empty
    std::string renamed;
    std::string shown;  // the name as the question shows it
  } const cases[] = {
      {"a loaded text", "F.TXT", "G.TXT", "G.TXT"},
      {"a text begun without a name", "", "G.TXT", "G.TXT"},
      {"a name longer than the room, its end kept", "F.TXT", longName,
       "..." + longName.substr(longName.size() - 43)},
  };
  for (const Case& c : cases) {
    for (const char* answer : {"n", "y"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + answer);
      Harness h;
      h.WriteFile("F.TXT", "old\r\n");
      h.WriteFile(c.renamed, "theirs\r\n");
      h.Start(c.loaded);
      std::string asked;
      h.Type("mine ").Key("MAIN SCREEN").Type(c.renamed).Key("RETURN");
      h.Key("EXIT").Checkpoint([&](Harness& at) { asked = at.RowTrimmed(24); }).Key(answer).Run();
      ASSERT_FALSE(h.ended());
      EXPECT_EQ(asked, "WARNING: " + c.shown + " exists. Replace it?");
      EXPECT_EQ(h.ReadFile("F.TXT"), "old\r\n");
      if (answer[0] == 'n') {
        EXPECT_EQ(h.ReadFile(c.renamed), "theirs\r\n");
        continue;
      }
      EXPECT_TRUE(h.ReadFile(c.renamed).starts_with("mine ")) << h.ReadFile(c.renamed);
      EXPECT_EQ(h.ReadFile(BackupName(c.renamed)), "theirs\r\n");
      // Replaced once, the file is the text's own: the next save asks nothing.
      h.TakeTranscript();
      h.Type("again ").Key("EXIT").Run();
      EXPECT_EQ(h.TakeTranscript().find("WARNING"), std::string::npos);
      EXPECT_TRUE(h.ReadFile(c.renamed).starts_with("mine again ")) << h.ReadFile(c.renamed);
    }
  }
}

// A name back to the file the text was read from, or to a new one, replaces
// nothing of anyone's: no question.
TEST(Save, ANameGivenOntoItsOwnFileOrANewOneAsksNothing) {
  for (const char* renamed : {"F.TXT", "./F.TXT", "NEW.TXT"}) {
    SCOPED_TRACE(renamed);
    Harness h;
    h.Open("F.TXT", "old\r\n");
    h.TakeTranscript();
    h.Type("mine ").Key("MAIN SCREEN").Type(renamed).Key("RETURN").Key("EXIT").Run();
    EXPECT_EQ(h.TakeTranscript().find("WARNING"), std::string::npos);
    EXPECT_EQ(h.ReadFile(renamed), "mine old\r\n");
  }
}

// A name that takes BAK only by growing past the longest name a directory
// allows: the file is saved all the same, without a backup, and a message
// says so; a name that still fits keeps its backup.
TEST(Save, ANameTooLongForItsBackupNameIsSavedWithoutOne) {
  constexpr char kNoBackup[] = "WARNING: File saved, but no backup was made:";
  struct Case {
    std::string name;
    bool backup;
  } const cases[] = {
      {std::string(251, 'a'), true},         {std::string(250, 'c') + ".c", true},
      {std::string(252, 'b'), false},        {std::string(255, 'd'), false},
      {std::string(253, 'e') + ".c", false},
  };
  for (const Case& c : cases) {
    for (const char* key : {"EXIT", "SHIFT EXIT"}) {
      SCOPED_TRACE(std::to_string(c.name.size()) + " bytes " + c.name.substr(c.name.size() - 2) +
                   ", " + key);
      Harness h;
      h.Open(c.name, "old\r\n");
      std::string said;
      h.Type("mine ").Key(key);
      if (!c.backup) {
        h.Checkpoint([&](Harness& at) { said = at.RowTrimmed(10); }).Key("SPACE");
      }
      h.Run();
      EXPECT_EQ(h.ended(), std::string(key) == "SHIFT EXIT");
      EXPECT_EQ(h.ReadFile(c.name), "mine old\r\n");
      const std::string backup = BackupName(c.name);
      // Listed, not looked up: a name too long cannot even be asked about.
      const std::set<std::string> left = FilesIn(h.dir());
      const std::set<std::string> expected =
          c.backup ? std::set<std::string>{c.name, backup} : std::set<std::string>{c.name};
      EXPECT_EQ(left, expected);
      if (c.backup) {
        EXPECT_EQ(h.ReadFile(backup), "old\r\n");
        continue;
      }
      EXPECT_EQ(said.find(kNoBackup), 9u) << said;
      if (!h.ended()) {
        EXPECT_EQ(h.RowTrimmed(10), "");
      }
    }
  }
}

TEST(Save, AFileRemovedMeanwhileIsSavedWithoutAQuestion) {
  Harness h;
  h.WriteFile("F.TXT", "old\r\n");
  h.Start("F.TXT");
  std::filesystem::remove(h.dir() / "F.TXT");
  h.TakeTranscript();
  h.Type("x").Key("EXIT").Run();
  EXPECT_EQ(h.TakeTranscript().find("WARNING"), std::string::npos);
  EXPECT_EQ(h.ReadFile("F.TXT"), "xold\r\n");
}

TEST(Save, TheFinalCtrlZFailingIsNotReported) {
  auto service = std::make_unique<FailingFileService>();
  FailingFileService& failing = *service;
  Harness h({}, std::move(service));
  h.Open("F.TXT", "abc");
  failing.FailWriteAfterBytes(3);
  h.Key("SHIFT EXIT").Run();
  EXPECT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 0);
  EXPECT_EQ(h.ReadFile("F.TXT"), "abc");
  EXPECT_EQ(h.ReadFile("F.BAK"), "abc");
}

// A real short write: the process may not make files longer than a limit.
// Run in a child process, so that the limit touches nothing else.
TEST(Save, ARealShortWriteFromTheFileSizeLimitRestoresTheFile) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // What went wrong, or nothing; the harness cleans up before the child ends.
    const char* failure = []() -> const char* {
      Harness h;
      const std::string original(5000, 'o');
      h.WriteFile("F.TXT", original);
      std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit {
        1000, 1000
      };
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit";
      h.Start("F.TXT");
      h.Type("x").Key("SHIFT EXIT").Run();
      if (h.ended()) return "the editor ended";
      if (h.ReadFile("F.TXT") != original) return "the file changed";
      if (FilesIn(h.dir()) != std::set<std::string>{"F.TXT"}) return "a file was left behind";
      if (h.RowTrimmed(10) != std::string(9, ' ') + "Sorry!  The disk ran out of space.") {
        return "no message";
      }
      return nullptr;
    }();
    if (failure != nullptr) std::fprintf(stderr, "in the child: %s\n", failure);
    std::fflush(nullptr);
    ::_exit(failure == nullptr ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The same limit for a file rewritten in place (it has a second name): the
// copy to the backup fits, the longer new text does not, and the backup is
// copied back.
TEST(Save, ARealShortWriteInARewriteInPlacePutsTheBackupBack) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const char* failure = []() -> const char* {
      Harness h;
      const std::string original(5000, 'o');
      h.WriteFile("F.TXT", original);
      std::filesystem::create_hard_link(h.dir() / "F.TXT", h.dir() / "OTHER");
      std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit {
        5001, 5001
      };
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit";
      h.Start("F.TXT");
      h.Type("xy").Key("SHIFT EXIT").Run();
      if (h.ended()) return "the editor ended";
      if (h.ReadFile("F.TXT") != original) return "the file was not put back";
      if (h.ReadFile("OTHER") != original) return "the other name differs";
      if (h.ReadFile("F.BAK") != original) return "no backup";
      if (FilesIn(h.dir()) != std::set<std::string>{"F.TXT", "OTHER", "F.BAK"}) {
        return "a file was left behind";
      }
      if (h.RowTrimmed(10) != std::string(9, ' ') + "Sorry!  The disk ran out of space.") {
        return "no message";
      }
      return nullptr;
    }();
    if (failure != nullptr) std::fprintf(stderr, "in the child: %s\n", failure);
    std::fflush(nullptr);
    ::_exit(failure == nullptr ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace zek::testing
