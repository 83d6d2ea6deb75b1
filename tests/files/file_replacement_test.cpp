// Saving keeps what the file is: its owner, group and mode, and its other
// hard links. Where a new file renamed over the old one cannot keep them,
// the previous version is copied to the backup and the file rewritten in
// place; a rewrite that fails puts the previous version back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "files/save_file.h"
#include "harness/failing_file_service.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/text_builder.h"

namespace zek::testing {
namespace {

namespace fs = std::filesystem;

struct Stat {
  ino_t inode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  nlink_t links = 0;
};

Stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_ino, st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777), st.st_nlink};
}

std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with("ZEK.$$")) names.insert(name);
  }
  return names;
}

const std::string kOriginal = "first\r\nsecond\r\n";
const std::string kSaved = "new first\r\nsecond\r\n";

// An editor through a file service that fails on demand.
struct Session {
  Session() : Session(std::make_unique<FailingFileService>()) {}
  explicit Session(std::unique_ptr<FailingFileService> files)
      : failing(*files), h({}, std::move(files)) {}

  // F.TXT loaded and "new " typed at its start.
  void StartOn(const std::string& contents) {
    h.WriteFile("F.TXT", contents);
    h.Start("F.TXT");
    h.Type("new ").Run();
  }

  FailingFileService& failing;
  Harness h;
};

TEST(Replacement, AFileWithASecondHardLinkIsRewrittenAndBothNamesShowTheText) {
  Harness h;
  h.WriteFile("F.TXT", kOriginal);
  fs::create_hard_link(h.dir() / "F.TXT", h.dir() / "OTHER");
  const Stat before = StatOf(h.dir() / "F.TXT");
  h.Start("F.TXT");
  h.Type("new ").Key("EXIT").Run();
  ASSERT_FALSE(h.ended());
  EXPECT_EQ(h.ReadFile("F.TXT"), kSaved);
  EXPECT_EQ(h.ReadFile("OTHER"), kSaved);
  EXPECT_EQ(h.ReadFile("F.BAK"), kOriginal);
  const Stat after = StatOf(h.dir() / "F.TXT");
  EXPECT_EQ(after.inode, before.inode);
  EXPECT_EQ(after.links, 2u);
  EXPECT_EQ(FilesIn(h.dir()), (std::set<std::string>{"F.TXT", "OTHER", "F.BAK"}));
}

// Whatever keeps a new file from taking on what the old one is, the file
// is rewritten in place instead: same inode, same mode, the backup beside it.
TEST(Replacement, WhatANewFileCannotTakeOnSendsTheSaveInPlace) {
  struct Case {
    const char* what;
    std::function<void(FailingFileService&)> arm;
  } const cases[] = {
      {"an owner and group the new file cannot be given",
       [](FailingFileService& f) {
         f.PretendOwner("F.TXT", 4242, 4242);
         f.FailSetOwner();
       }},
      {"a mode the new file cannot be given", [](FailingFileService& f) { f.FailSetMode(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session t;
    t.h.WriteFile("F.TXT", kOriginal);
    fs::permissions(t.h.dir() / "F.TXT", fs::perms(0640));
    const Stat before = StatOf(t.h.dir() / "F.TXT");
    t.h.Start("F.TXT");
    t.h.Type("new ").Run();
    c.arm(t.failing);
    t.h.Key("EXIT").Run();
    t.failing.Reset();
    ASSERT_FALSE(t.h.ended());
    EXPECT_EQ(t.h.ReadFile("F.TXT"), kSaved);
    EXPECT_EQ(t.h.ReadFile("F.BAK"), kOriginal);
    const Stat after = StatOf(t.h.dir() / "F.TXT");
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.mode, 0640u);
    EXPECT_EQ(FilesIn(t.h.dir()), (std::set<std::string>{"F.TXT", "F.BAK"}));
  }
}

// As root the new file is given the owner and group of the old one, so a
// file of another user stays theirs.
TEST(Replacement, AsRootTheOwnerGroupAndModeStay) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  Harness h;
  h.WriteFile("F.TXT", kOriginal);
  ASSERT_EQ(::chown((h.dir() / "F.TXT").c_str(), 65534, 65534), 0);
  fs::permissions(h.dir() / "F.TXT", fs::perms(0640));
  h.Start("F.TXT");
  h.Type("new ").Key("EXIT").Run();
  EXPECT_EQ(h.ReadFile("F.TXT"), kSaved);
  const Stat after = StatOf(h.dir() / "F.TXT");
  EXPECT_EQ(after.owner, 65534u);
  EXPECT_EQ(after.group, 65534u);
  EXPECT_EQ(after.mode, 0640u);
  const Stat backup = StatOf(h.dir() / "F.BAK");
  EXPECT_EQ(backup.owner, 65534u);
  EXPECT_EQ(backup.mode, 0640u);
}

// A directory that takes no new file, with the file itself writable: the
// previous version cannot be kept, and the user decides.
TEST(Replacement, ADirectoryThatTakesNoNewFileAsksBeforeRewritingWithoutBackup) {
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    Session t;
    t.h.WriteFile("F.BAK", "older");
    t.StartOn(kOriginal);
    t.failing.FailCreate();
    t.h.TakeTranscript();
    t.h.Key("EXIT").Key(answer).Run();
    EXPECT_NE(t.h.TakeTranscript().find(
                  "WARNING:\x1b[0m The previous version cannot be kept as backup. Save anyway? "),
              std::string::npos);
    t.failing.Reset();
    ASSERT_FALSE(t.h.ended());
    EXPECT_EQ(t.h.ReadFile("F.TXT"), answer[0] == 'y' ? kSaved : kOriginal);
    EXPECT_EQ(t.h.ReadFile("F.BAK"), "older");
    EXPECT_EQ(FilesIn(t.h.dir()), (std::set<std::string>{"F.TXT", "F.BAK"}));
    EXPECT_EQ(Lines(t.h.editor()), (std::vector<std::string>{"new first", "second", ""}));
    EXPECT_NE(t.h.Row(24).find("File: F.TXT"), std::string::npos);
  }
}

// A rewrite in place that fails: the backup is copied back when it can be;
// when it cannot, the message says where the previous version is.
TEST(Replacement, AFailedRewriteInPlacePutsThePreviousVersionBack) {
  struct Case {
    const char* what;
    std::function<void(FailingFileService&, std::size_t)> arm;
    bool putBack;
    std::vector<std::string> rows;  // rows 10 and 11 of the message
  } const cases[] = {
      {"the rewrite runs out of space",
       [](FailingFileService& f, std::size_t) { f.FailWriteAfterBytesOnNextOpenOf("F.TXT", 4); },
       true,
       {std::string(9, ' ') + "Sorry!  The disk ran out of space.", ""}},
      {"the disk is full for the rewrite and for the copy back",
       [](FailingFileService& f, std::size_t size) { f.FailWriteAfterBytes(size + 4); },
       false,
       {std::string(9, ' ') + "WARNING: The file could not be written whole.",
        "Its previous version is kept in F.BAK."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session t;
    t.h.WriteFile("F.TXT", kOriginal);
    fs::create_hard_link(t.h.dir() / "F.TXT", t.h.dir() / "OTHER");
    t.h.Start("F.TXT");
    // RIGHT ends the typing step, so that its history is written before the
    // disk is made to fail.
    t.h.Type("new ").Key("RIGHT").Run();
    c.arm(t.failing, kOriginal.size());
    t.h.Key("SHIFT EXIT").Run();
    t.failing.Reset();
    ASSERT_FALSE(t.h.ended());
    EXPECT_EQ(t.h.RowTrimmed(10), c.rows[0]);
    EXPECT_EQ(t.h.RowTrimmed(11), c.rows[1]);
    EXPECT_EQ(t.h.ReadFile("F.BAK"), kOriginal);
    if (c.putBack) {
      EXPECT_EQ(t.h.ReadFile("F.TXT"), kOriginal);
      EXPECT_EQ(t.h.ReadFile("OTHER"), kOriginal);
    }
    EXPECT_EQ(FilesIn(t.h.dir()), (std::set<std::string>{"F.TXT", "OTHER", "F.BAK"}));
    EXPECT_EQ(Lines(t.h.editor()), (std::vector<std::string>{"new first", "second", ""}));

    // Once the disk is well again (and the message has had its key), the
    // same text saves, the link kept.
    t.h.Key("EXIT").Run();
    EXPECT_EQ(t.h.ReadFile("OTHER"), kSaved);
  }
}

}  // namespace
}  // namespace zek::testing

namespace zek::testing {
namespace {

// Every combination of what the file is, what lies under the backup name,
// one fault and the user's answer to any question: the previous version is
// never lost unless the user agreed to go on without a backup, a second
// name stays the same file, nothing is left behind, and the text in the
// editor is untouched.
TEST(Replacement, WhateverFailsThePreviousVersionSurvives) {
  struct Fault {
    const char* what;
    std::function<void(FailingFileService&, std::size_t)> arm;
  };
  const Fault faults[] = {
      {"nothing", [](FailingFileService&, std::size_t) {}},
      {"no new file", [](FailingFileService& f, std::size_t) { f.FailCreate(); }},
      {"owner refused",
       [](FailingFileService& f, std::size_t) {
         f.PretendOwner("F.TXT", 4242, 4242);
         f.FailSetOwner();
       }},
      {"mode refused", [](FailingFileService& f, std::size_t) { f.FailSetMode(); }},
      {"sync refused", [](FailingFileService& f, std::size_t) { f.FailSync(); }},
      {"close refused", [](FailingFileService& f, std::size_t) { f.FailClose(); }},
      {"rename refused", [](FailingFileService& f, std::size_t) { f.FailRename(); }},
      {"no write at all", [](FailingFileService& f, std::size_t) { f.FailWriteAfterBytes(0); }},
      {"a short write", [](FailingFileService& f, std::size_t) { f.FailWriteAfterBytes(3); }},
      {"full after one copy",
       [](FailingFileService& f, std::size_t size) { f.FailWriteAfterBytes(size); }},
      {"full within the text",
       [](FailingFileService& f, std::size_t size) { f.FailWriteAfterBytes(size + 3); }},
      {"full after two copies",
       [](FailingFileService& f, std::size_t size) { f.FailWriteAfterBytes(2 * size + 1); }},
  };
  const std::string old = kOriginal;
  const std::string saved = kSaved;
  for (bool linked : {false, true}) {
    for (bool backupIsDirectory : {false, true}) {
      for (const Fault& fault : faults) {
        for (const char* answer : {"n", "y"}) {
          SCOPED_TRACE(std::string(fault.what) + (linked ? ", linked" : "") +
                       (backupIsDirectory ? ", F.BAK a directory" : "") + ", answer " + answer);
          Session t;
          t.h.WriteFile("F.TXT", old);
          if (linked) fs::create_hard_link(t.h.dir() / "F.TXT", t.h.dir() / "OTHER");
          if (backupIsDirectory) fs::create_directory(t.h.dir() / "F.BAK");
          t.h.Start("F.TXT");
          t.h.Type("new ").Run();
          fault.arm(t.failing, old.size());
          // A question takes the answer; a message takes it as its key.
          t.h.TakeTranscript();
          t.h.Key("EXIT").Key(answer).Run();
          t.failing.Reset();
          ASSERT_FALSE(t.h.ended());
          const bool agreedToLoseIt =
              answer[0] == 'y' &&
              t.h.TakeTranscript().find("cannot be kept as backup") != std::string::npos;

          const std::string file = t.h.ReadFile("F.TXT");
          const bool backupHoldsOld =
              fs::is_regular_file(t.h.dir() / "F.BAK") && t.h.ReadFile("F.BAK") == old;
          if (!agreedToLoseIt) {
            EXPECT_TRUE(file == old || backupHoldsOld) << file;
            if (file == saved) {
              EXPECT_TRUE(backupHoldsOld);
            }
          }
          if (linked) {
            EXPECT_TRUE(fs::equivalent(t.h.dir() / "F.TXT", t.h.dir() / "OTHER"));
          }
          for (const std::string& name : FilesIn(t.h.dir())) {
            EXPECT_FALSE(name.starts_with("ZEK.$S")) << name;
          }
          EXPECT_EQ(Lines(t.h.editor()).front().substr(0, 4), "new ");
          EXPECT_EQ(Lines(t.h.editor()).size(), 3u);
        }
      }
    }
  }
}

}  // namespace
}  // namespace zek::testing
