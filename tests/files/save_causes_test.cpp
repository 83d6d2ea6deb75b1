// A save the system refuses says why: no permission, no such directory, a
// read-only file system; the other refusals keep the message about
// directory space and file names. And start-up tells of an emergency copy
// newer than the file, without touching either.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "files/save_file.h"
#include "harness/failing_file_service.h"
#include "harness/harness.h"

namespace zek::testing {
namespace {

const std::string kOutOfSpace =
    std::string(6, ' ') + "WARNING: Out of directory space, or invalid file name. File not saved.";
const std::string kNoPermission = std::string(9, ' ') + "SORRY! Permission denied: file not saved.";
const std::string kNoDirectory = std::string(9, ' ') + "SORRY! No such directory: file not saved.";
const std::string kReadOnlyFileSystem =
    std::string(9, ' ') + "SORRY! Read-only file system: file not saved.";

// EXIT on a text typed into F.TXT, given the name `saveAs` first when there
// is one, with `arm` run just before: row 10 of the message screen, which
// waits for a key.
std::string MessageOfSaving(
    Harness& h, const std::function<void()>& arm = [] {}, const std::string& saveAs = "") {
  std::string message;
  h.Start("F.TXT");
  h.Type("x").Run();
  if (!saveAs.empty()) h.Key("MAIN SCREEN").Type(saveAs).Key("RETURN").Run();
  arm();
  h.Key("EXIT").Checkpoint([&](Harness& at) {
    message = at.RowTrimmed(10);
    at.Key("SPACE");
  });
  h.Run();
  EXPECT_FALSE(h.ended()) << h.exitMessage();
  return message;
}

// Each cause the service reports, for a new file that cannot be created and
// for a file that can be neither replaced nor rewritten.
TEST(SaveCauses, EachCauseHasItsMessage) {
  struct Case {
    FileFault fault;
    const std::string& message;
  } const cases[] = {
      {FileFault::kNoPermission, kNoPermission},
      {FileFault::kNoDirectory, kNoDirectory},
      {FileFault::kReadOnlyFileSystem, kReadOnlyFileSystem},
      {FileFault::kNoRoom, kOutOfSpace},
      {FileFault::kOther, kOutOfSpace},
      {FileFault::kNone, kOutOfSpace},
  };
  for (const Case& c : cases) {
    for (const bool exists : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.fault)) + (exists ? ", replacing" : ", new"));
      auto service = std::make_unique<FailingFileService>();
      FailingFileService& failing = *service;
      Harness h({}, std::move(service));
      if (exists) h.WriteFile("F.TXT", "old\n");
      EXPECT_EQ(MessageOfSaving(h,
                                [&] {
                                  failing.FailCreate();
                                  failing.RefuseOpenForWriting("F.TXT");
                                  failing.ReportFault(c.fault);
                                }),
                c.message);
      if (exists) {
        EXPECT_EQ(h.ReadFile("F.TXT"), "old\n");
      }
    }
  }
}

// The system's own refusals, as the service classes them.
TEST(SaveCauses, TheServiceClassesTheSystemsRefusals) {
  const TempDir dir;
  const std::string at = dir.path().string() + "/";
  std::ofstream(at + "plain") << "a file, not a directory\n";
  struct Case {
    const char* what;
    std::string name;
    FileFault fault;
  } const cases[] = {
      {"a directory that does not exist", at + "nowhere/F.TXT", FileFault::kNoDirectory},
      {"a path through a file", at + "plain/F.TXT", FileFault::kNoDirectory},
      {"a name too long", at + std::string(300, 'n'), FileFault::kNoRoom},
      {"a name taken", at + "plain", FileFault::kOther},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<FileService> files = MakePosixFileService();
    EXPECT_EQ(files->LastFault(), FileFault::kNone) << c.what;
    EXPECT_EQ(files->CreateExclusive(c.name), kNoFile) << c.what;
    EXPECT_EQ(files->LastFault(), c.fault) << c.what;
    // A look at a name leaves the cause as it was.
    EXPECT_FALSE(files->Exists(at + "nothing here"));
    EXPECT_EQ(files->LastFault(), c.fault) << c.what;
  }
}

// A save into a directory that is not there, named with MAIN SCREEN.
TEST(SaveCauses, TheSystemsRefusalsReachTheMessage) {
  struct Case {
    const char* what;
    std::string name;
    const std::string& message;
  } const cases[] = {
      {"a directory that does not exist", "nowhere/F.TXT", kNoDirectory},
      {"a path through a file", "plain/F.TXT", kNoDirectory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.WriteFile("plain", "a file, not a directory\n");
    EXPECT_EQ(MessageOfSaving(
                  h, [] {}, c.name),
              c.message);
  }
}

// A directory without write permission stops every user but root.
TEST(SaveCauses, ADirectoryWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a 0555 directory";
  Harness h;
  const std::filesystem::path locked = h.dir() / "locked";
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0555);
  const std::string message = MessageOfSaving(
      h, [] {}, "locked/F.TXT");
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(message, kNoPermission);
}

// A 0444 file warns on opening and asks before saving, for root as for
// anyone (no write bit is set at all).
TEST(SaveCauses, AReadOnlyFileWarnsAndAsksAlsoForRoot) {
  Harness h;
  h.WriteFile("F.TXT", "old\n");
  ::chmod((h.dir() / "F.TXT").c_str(), 0444);
  h.Start("F.TXT");
  EXPECT_NE(h.RowTrimmed(24).find("WARNING: The file is read-only."), std::string::npos)
      << h.RowTrimmed(24);
  std::string question;
  h.Type("x").Key("EXIT").Checkpoint([&](Harness& at) {
    question = at.RowTrimmed(24);
    at.Key("n");
  });
  h.Run();
  EXPECT_NE(question.find("The file is read-only. Save anyway?"), std::string::npos) << question;
  EXPECT_EQ(h.ReadFile("F.TXT"), "old\n");
}

void SetModified(const std::filesystem::path& file, std::filesystem::file_time_type when) {
  std::filesystem::last_write_time(file, when);
}

TEST(SaveCauses, StartUpTellsOfANewerEmergencyCopy) {
  const auto now = std::filesystem::file_time_type::clock::now();
  const auto hourAgo = now - std::chrono::hours(1);
  struct Case {
    const char* what;
    std::string name;
    bool copy;             // NAME.save is there
    bool copyNewer;        // and younger than the file
    bool copyIsDirectory;  // NAME.save is a directory
    bool shown;
  } const cases[] = {
      {"a newer copy", "F.TXT", true, true, false, true},
      {"an older copy", "F.TXT", true, false, false, false},
      {"no copy", "F.TXT", false, false, false, false},
      {"a directory under the copy's name", "F.TXT", false, true, true, false},
      {"a long name is cut as row 24 cuts names", std::string(70, 'a') + ".txt", true, true, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    const std::string copyName = c.name + ".save";
    h.WriteFile(c.name, "text\n");
    if (c.copy) h.WriteFile(copyName, "emergency\n");
    if (c.copyIsDirectory) std::filesystem::create_directory(h.dir() / copyName);
    SetModified(h.dir() / c.name, c.copyNewer ? hourAgo : now);
    if (c.copy || c.copyIsDirectory) SetModified(h.dir() / copyName, c.copyNewer ? now : hourAgo);
    const auto fileTime = std::filesystem::last_write_time(h.dir() / c.name);
    h.Start(c.name);
    const std::string row = h.Row(24);
    if (c.shown) {
      const std::string shownName =
          copyName.size() <= 49 ? copyName : "..." + copyName.substr(copyName.size() - 46);
      EXPECT_EQ(h.RowTrimmed(24), "NOTE: " + shownName + " is newer than the file.");
    } else {
      EXPECT_EQ(row.find("NOTE:"), std::string::npos) << row;
    }
    // Only looked at.
    EXPECT_EQ(h.ReadFile(c.name), "text\n");
    EXPECT_EQ(std::filesystem::last_write_time(h.dir() / c.name), fileTime);
    if (c.copy) {
      EXPECT_EQ(h.ReadFile(copyName), "emergency\n");
    }
    // The first key puts the status back.
    h.Key("RIGHT").Run();
    EXPECT_EQ(h.Row(24).find("NOTE:"), std::string::npos);
    EXPECT_NE(h.Row(24).find("File: "), std::string::npos);
  }
}

// With another warning for row 24 the notice comes first, on the message
// screen.
TEST(SaveCauses, TheNoticeGivesRow24ToAnotherWarning) {
  const auto now = std::filesystem::file_time_type::clock::now();
  Harness h;
  h.WriteFile("F.TXT", "text\n");
  h.WriteFile("F.TXT.save", "emergency\n");
  ::chmod((h.dir() / "F.TXT").c_str(), 0444);
  SetModified(h.dir() / "F.TXT", now - std::chrono::hours(1));
  SetModified(h.dir() / "F.TXT.save", now);
  std::string screen;
  h.Checkpoint([&](Harness& at) {
    screen = at.RowTrimmed(10);
    at.Key("SPACE");
  });
  h.Start("F.TXT");
  h.Run();
  EXPECT_EQ(screen, std::string(9, ' ') + "NOTE: F.TXT.save is newer than the file.");
  EXPECT_NE(h.RowTrimmed(24).find("WARNING: The file is read-only."), std::string::npos)
      << h.RowTrimmed(24);
}

}  // namespace
}  // namespace zek::testing
