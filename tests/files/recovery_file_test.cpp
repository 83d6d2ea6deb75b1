// The recovery file: written as a run goes, read back whole, and refused
// when it is cut short, changed, of another version or kind, or could have
// been put there or read by someone else.
#include "files/recovery_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "harness/harness.h"
#include "platform/process_facts.h"
#include "text/history.h"

namespace zek::testing {
namespace {

namespace fs = std::filesystem;

// A history file's bytes: its header and then what the records would be
// (the recovery file copies them as they are).
std::vector<std::uint8_t> HistoryBytes(std::string_view records) {
  std::vector<std::uint8_t> out(std::begin(kHistoryMagic), std::end(kHistoryMagic));
  // The version follows the magic as four bytes, lowest first, whatever the byte order of the
  // machine.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(kHistoryVersion >> (8 * i)));
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

// Sample facts with a distinct value in nearly every field, so that fields swapped or left out
// between writing and reading show up in the comparison.
RecoveredFile Facts() {
  RecoveredFile facts;
  facts.run = {1234, 5678};
  facts.path = "/home/someone/notes.txt";
  facts.existed = true;
  facts.identity = {0x801, 424242};
  facts.size = 17;
  facts.modifiedNanoseconds = 1'700'000'000'123'456'789;
  facts.form = {LineEndForm::kCrLf, TextEncoding::kUtf8, true};
  facts.finalLineEnd = false;
  facts.base = kHistoryHeaderSize;
  return facts;
}

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

class RecoveryFileTest : public ::testing::Test {
 protected:
  void Write(const std::vector<std::uint8_t>& bytes, mode_t mode = 0600) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the chmod and the read. The mode is set afterwards because opening an existing file
    // keeps its old mode, and the umask limits that of a new one.
    std::ofstream(name_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    ::chmod(name_.c_str(), mode);
  }
  // A session: two copies of the history (the second after it was cut back
  // and grew again), the marks.
  std::vector<std::uint8_t> Session() {
    // The first text has 24 characters after the header, "first step, and a second". The second
    // copy starts 12 in, after "first step, ", and replaces the rest with the 16 characters "then
    // another way", which makes 28.
    std::vector<std::uint8_t> out = RecoveryHeader(Facts());
    Append(out, HistoryBytesEntry(0, HistoryBytes("first step, and a second")));
    Append(out, MarkEntry(kHistoryHeaderSize + 24, kHistoryHeaderSize + 24));
    const auto again = HistoryBytes("first step, then another way");
    Append(out, HistoryBytesEntry(kHistoryHeaderSize + 12,
                                  std::span(again).subspan(kHistoryHeaderSize + 12)));
    // The first number is how much is done, the second the length of the history. Here 10 of 28
    // are done, and this last mark is the one that counts on reading.
    Append(out, MarkEntry(kHistoryHeaderSize + 10, kHistoryHeaderSize + 28));
    return out;
  }
  RecoveryRead Read() { return ReadRecoveryFile(*files_, name_); }

  // Members are initialized in the order of declaration, so dir_ has to stay ahead of name_, which
  // is built from its path.
  TempDir dir_;
  std::unique_ptr<FileService> files_ = MakePosixFileService();
  std::string name_ = (dir_.path() / "zek-test.recovery").string();
};

TEST_F(RecoveryFileTest, ReadsBackWhatWasWritten) {
  Write(Session());
  const RecoveryRead read = Read();
  ASSERT_EQ(read.refusal, RecoveryRefusal::kNone);
  EXPECT_EQ(read.image.file, Facts());
  // The common start comes from the first copy and the rest from the second; nothing of "and a
  // second" may remain.
  EXPECT_EQ(read.image.history, HistoryBytes("first step, then another way"));
  EXPECT_EQ(read.image.done, kHistoryHeaderSize + 10);
}

TEST_F(RecoveryFileTest, RefusesWhatCannotBeTrusted) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
    RecoveryRefusal refusal;
  };
  // The offsets are fixed numbers. Those from the end depend on the sizes of the last copy and
  // mark in Session, and 80 on the header's layout, so a change to either moves the byte that is
  // hit.
  const Case cases[] = {
      {"cut short in its last mark", [](auto& b) { b.resize(b.size() - 3); },
       RecoveryRefusal::kDamaged},
      {"cut short after a copy, before its mark", [](auto& b) { b.resize(b.size() - 33); },
       RecoveryRefusal::kDamaged},
      {"cut short in the header", [](auto& b) { b.resize(20); }, RecoveryRefusal::kDamaged},
      {"a byte of the history changed", [](auto& b) { b[b.size() - 70] ^= 0x20; },
       RecoveryRefusal::kDamaged},
      {"a byte of the path changed", [](auto& b) { b[80] ^= 1; }, RecoveryRefusal::kDamaged},
      {"another version", [](auto& b) { b[8] = 2; }, RecoveryRefusal::kOtherVersion},
      {"another magic", [](auto& b) { b[0] = 'X'; }, RecoveryRefusal::kNotRecoveryFile},
      {"empty", [](auto& b) { b.clear(); }, RecoveryRefusal::kNotRecoveryFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = Session();
    // Each case damages a fresh session, so that one change doesn't hide behind another.
    c.change(bytes);
    Write(bytes);
    const RecoveryRead read = Read();
    EXPECT_EQ(read.refusal, c.refusal);
    // A refused file hands out no history, not even the part that was read before the damage.
    EXPECT_TRUE(read.image.history.empty());
  }
}

TEST_F(RecoveryFileTest, RefusesAFileOthersMayReadOrThatIsALink) {
  Write(Session(), 0644);
  EXPECT_EQ(Read().refusal, RecoveryRefusal::kOpenToOthers);
  Write(Session(), 0660);
  EXPECT_EQ(Read().refusal, RecoveryRefusal::kOpenToOthers);

  // Back to 0600, and the link's target is a whole recovery file: only the link itself is left to
  // refuse.
  Write(Session(), 0600);
  const std::string target = name_ + ".target";
  fs::rename(name_, target);
  fs::create_symlink(target, name_);
  EXPECT_EQ(Read().refusal, RecoveryRefusal::kLink);
  fs::remove(name_);
  // With a usual umask others may read this directory too, so the kind has to be judged before the
  // mode.
  fs::create_directory(name_);
  EXPECT_EQ(Read().refusal, RecoveryRefusal::kNotRegular);
  fs::remove(name_);
  EXPECT_EQ(Read().refusal, RecoveryRefusal::kMissing);
}

TEST_F(RecoveryFileTest, RefusesAnotherUsersFile) {
  Write(Session());
  // Only root can give a file away; another user's run has no file to test.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  // The mode is still 0600 and root can read the file anyway, so only the check of the owner can
  // refuse it.
  ASSERT_EQ(::chown(name_.c_str(), 4321, 4321), 0);
  EXPECT_EQ(Read().refusal, RecoveryRefusal::kAnotherUsers);
}

TEST(RecoveryFileName, OnePerPathInItsDirectory) {
  const std::string a = RecoveryFileName("/state/zek", "/home/a/notes.txt");
  // rfind with position 0 matches only at the start, which makes this a test of the prefix.
  EXPECT_EQ(a.rfind("/state/zek/zek-", 0), 0u) << a;
  EXPECT_EQ(a, RecoveryFileName("/state/zek/", "/home/a/notes.txt"));
  // The paths differ in their last letter alone.
  EXPECT_NE(a, RecoveryFileName("/state/zek", "/home/a/notes.txu"));
}

TEST(LiveRun, ThisProcessIsAliveAndAnotherStartTimeIsNot) {
  const RunMark self = OwnRun();
  // A start time of 0 would mean that none was found, and the checks below would prove nothing.
  ASSERT_NE(self.startTime, 0u);
  EXPECT_TRUE(RunIsAlive(self));
  // The same number for a process started at another time: not this run.
  EXPECT_FALSE(RunIsAlive({self.pid, self.startTime + 1}));
  EXPECT_FALSE(RunIsAlive({0, self.startTime}));
}

TEST(LiveRun, StartTimeIsReadPastACommandNameWithSpacesAndParentheses) {
  // After the command name come the state S and 18 numbers, then the start time, which is the 20th
  // field from the closing parenthesis and field 22 of the whole line.
  const std::string fields = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 987654 19 20";
  EXPECT_EQ(StartTimeInStat("42 (zek)" + fields), 987654u);
  // The name here is "a) b (c d", so the fields have to be counted from the last closing
  // parenthesis. Counted from the first, the 20th would be 16.
  EXPECT_EQ(StartTimeInStat("42 (a) b (c d)" + fields), 987654u);
  // Too few fields, or no parenthesis at all as below, gives no value rather than 0.
  EXPECT_EQ(StartTimeInStat("42 (zek) S 1 2"), std::nullopt);
  EXPECT_EQ(StartTimeInStat("no parenthesis"), std::nullopt);
}

}  // namespace
}  // namespace zek::testing
