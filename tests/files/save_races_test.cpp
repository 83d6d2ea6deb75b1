// Saving while another program writes the same file: the look at the file
// and the rename that replaces it must not leave room for a change that
// nobody is asked about. Another editor's save waits for the lock a save
// holds; a program that takes no lock is caught by the second look, just
// before the rename.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "files/save_file.h"
#include "harness/failing_file_service.h"
#include "harness/harness.h"

namespace zek::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kChanged[] = "WARNING: Another program has changed the file. Save over it?";

std::int64_t ChangeTime(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

// Another program rewrites the file in place, as large as it was, and puts
// its modification time back: only the change time tells. The system's
// clock for it moves in steps of a few milliseconds, so the rewrite is made
// again until it has moved.
void RewriteKeepingTheTime(Harness& h, const std::string& name, const std::string& bytes) {
  const fs::path path = h.dir() / name;
  const auto modified = fs::last_write_time(path);
  const std::int64_t changed = ChangeTime(path);
  for (int tries = 0; tries < 1000 && ChangeTime(path) == changed; ++tries) {
    if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    h.WriteFile(name, bytes);
    fs::last_write_time(path, modified);
  }
  ASSERT_NE(ChangeTime(path), changed) << "the change time never moved";
}

// Another program's save by renaming a new file over the name.
void ReplaceByRenaming(Harness& h, const std::string& name, const std::string& bytes) {
  h.WriteFile("THEIRS.NEW", bytes);
  fs::rename(h.dir() / "THEIRS.NEW", h.dir() / name);
}

// Nothing but the file, its backup and the editor's temporary files: no new
// version of a declined save is left behind.
bool OnlyTheFileAndBackup(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("ZEK.$$") || name == "F.TXT" || name == "F.BAK") continue;
    ADD_FAILURE() << "left behind: " << name;
    return false;
  }
  return true;
}

struct Change {
  const char* what;
  bool fileBefore;  // the file exists when the editor starts
  std::function<void(Harness&)> make;
};

const Change kChangesMeanwhile[] = {
    {"rewritten in place, longer", true,
     [](Harness& h) { h.WriteFile("F.TXT", "theirs, longer\r\n"); }},
    {"rewritten in place, as large, its time put back", true,
     [](Harness& h) { RewriteKeepingTheTime(h, "F.TXT", "OLD\r\n"); }},
    {"replaced by a file renamed over it", true,
     [](Harness& h) { ReplaceByRenaming(h, "F.TXT", "theirs\r\n"); }},
    {"made where there was none", false, [](Harness& h) { h.WriteFile("F.TXT", "theirs\r\n"); }},
};

std::string TheirBytes(Harness& h) { return h.ReadFile("F.TXT"); }

// The other program writes while the save writes its new version: after
// the look at the file and before the rename.
TEST(SaveRaces, AFileWrittenWhileTheNewVersionIsWrittenIsOnlySavedOverAfterYes) {
  for (const Change& change : kChangesMeanwhile) {
    for (const char* answer : {"n", "y"}) {
      SCOPED_TRACE(std::string(change.what) + ", " + answer);
      auto service = std::make_unique<FailingFileService>();
      FailingFileService& failing = *service;
      Harness h({}, std::move(service));
      if (change.fileBefore) h.WriteFile("F.TXT", "old\r\n");
      h.Start("F.TXT");
      h.Type("mine ").Run();
      std::string theirs;
      failing.AfterClosingAWrittenFile([&] {
        change.make(h);
        theirs = TheirBytes(h);
      });
      std::string asked;
      h.Key("EXIT").Checkpoint([&](Harness& at) { asked = at.RowTrimmed(24); }).Key(answer).Run();
      ASSERT_FALSE(theirs.empty()) << "the save wrote no new version";
      EXPECT_EQ(asked.find(kChanged), 0u) << asked;
      ASSERT_FALSE(h.ended());
      if (answer[0] == 'n') {
        EXPECT_EQ(h.ReadFile("F.TXT"), theirs);
        EXPECT_TRUE(OnlyTheFileAndBackup(h.dir()));
        continue;
      }
      EXPECT_TRUE(h.ReadFile("F.TXT").starts_with("mine ")) << h.ReadFile("F.TXT");
      EXPECT_EQ(h.ReadFile("F.BAK"), theirs);
      EXPECT_TRUE(OnlyTheFileAndBackup(h.dir()));
    }
  }
}

// The lock another save holds on the file, taken as that save would: on an
// open file of its own.
class HeldLock {
 public:
  explicit HeldLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool locked() const { return locked_; }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool locked_ = false;
};

// Another editor is saving the file when this one's save begins: this one
// waits for its lock, and then finds the file changed, whether the other
// replaced the file (the lock then stands on the old one, which the save
// must not take for the file) or rewrote it where it was.
TEST(SaveRaces, ASaveWaitsForTheLockOfAnotherAndThenAsks) {
  const Change* const changes[] = {&kChangesMeanwhile[0], &kChangesMeanwhile[2]};
  for (const Change* change : changes) {
    SCOPED_TRACE(change->what);
    auto service = std::make_unique<FailingFileService>();
    FailingFileService& failing = *service;
    Harness h({}, std::move(service));
    h.WriteFile("F.TXT", "old\r\n");
    h.Start("F.TXT");
    h.Type("mine ").Run();
    HeldLock other(h.dir() / "F.TXT");
    ASSERT_TRUE(other.locked());
    bool waited = false;
    failing.WhileWaitingForLock([&] {
      waited = true;
      change->make(h);
      other.Release();
    });
    std::string asked;
    std::string theirs;
    h.Key("EXIT")
        .Checkpoint([&](Harness& at) {
          asked = at.RowTrimmed(24);
          theirs = at.ReadFile("F.TXT");
        })
        .Key("n")
        .Run();
    EXPECT_TRUE(waited) << "the save did not wait for the lock";
    EXPECT_EQ(asked.find(kChanged), 0u) << asked;
    EXPECT_EQ(h.ReadFile("F.TXT"), theirs);
    EXPECT_NE(theirs.find("theirs"), std::string::npos) << theirs;
  }
}

}  // namespace
}  // namespace zek::testing
