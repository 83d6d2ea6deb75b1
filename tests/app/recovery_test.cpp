// The recovery file follows the history: what is new is appended, and a
// history cut back by a change after an undo is copied again from the cut.
#include "app/recovery.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zek::testing
