#pragma once
// The fixture of the paging tests: a fresh editor in its own directory with
// its temporary files, and texts laid out across the window and the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "harness/failing_file_service.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/text_builder.h"
#include "text/line_store.h"
#include "text/paging.h"
#include "text/paging_support.h"
#include "text/temp_files.h"

namespace zek::testing {

// An editor with its temporary files, and texts laid out for it.
class PagingWorld {
 public:
  PagingWorld() : PagingWorld(std::make_unique<FailingFileService>()) {}
  explicit PagingWorld(std::unique_ptr<FailingFileService> files)
      : failing_(*files), h_({}, std::move(files)) {
    CreateTempFiles(editor());
  }

  Editor& editor() { return h_.editor(); }
  Harness& harness() { return h_; }
  FailingFileService& failing() { return failing_; }
  const TextSegment& text() { return h_.editor().text; }

  // The whole text must be `expected`, the seams well formed and the chain
  // consistent.
  void ExpectText(const std::string& expected) {
    WholeText whole = ReadWholeText(editor());
    EXPECT_EQ(whole.problem, "");
    EXPECT_EQ(whole.text, expected);
    EXPECT_EQ(CheckChain(editor()), std::nullopt);
    EXPECT_LE(editor().edit.bufTop, kPageInCeiling);
  }

  // The same, for long texts: compares the text stream.
  void ExpectStream(const std::string& expected) {
    WholeText whole = ReadWholeText(editor(), false);
    EXPECT_EQ(whole.problem, "");
    EXPECT_TRUE(whole.stream == expected) << "the text differs";
    EXPECT_EQ(CheckChain(editor()), std::nullopt);
    EXPECT_LE(editor().edit.bufTop, kPageInCeiling);
  }

  // The lines in memory, `window` of them, the rest in the after file as
  // a fresh load leaves it; the cursor on the first line.
  void LoadSplit(const std::vector<std::string>& lines, std::size_t window) {
    std::vector<std::string> inMemory(lines.begin(), lines.begin() + window);
    inMemory.emplace_back();  // each line in memory keeps its line end
    SetLines(editor(), inMemory);
    // The empty last record stands for the line break of the last line in
    // memory; drop it and continue in the after file.
    Offset last = LastRecordInMemory(editor());
    Offset kept = editor().text.prevLink(last);
    for (Offset i = 0; i < 5; ++i) editor().text.setByte(static_cast<Offset>(last + i), 0);
    editor().text.setNextLink(kept, kNextPagedOut);
    editor().edit.bufTop = last;
    std::vector<std::string> rest(lines.begin() + window, lines.end());
    WriteAfterFile(StreamOf(rest));
  }

  // The first `count` lines, each with its line break, in the before file,
  // the rest in memory; the cursor on the first line in memory.
  void LoadBehind(const std::vector<std::string>& lines, std::size_t count) {
    std::string before;
    for (std::size_t i = 0; i < count; ++i) before += lines[i] + "\x85\x01";
    SetLines(editor(), std::vector<std::string>(lines.begin() + count, lines.end()));
    editor().text.setPrevLink(0, kPrevPagedOut);
    FileService& files = editor().files;
    files.Seek(editor().temp.before(), 0);
    files.Write(editor().temp.before(), before.data(), before.size());
    editor().temp.beforeLength = static_cast<std::int64_t>(before.size());
    editor().lines.before.Clear();
    editor().lines.before.AppendText(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(before.data()), before.size()));
  }

  void WriteAfterFile(const std::string& bytes) {
    FileService& files = editor().files;
    const FileHandle after = editor().temp.afterFile();
    files.Truncate(after, 0);
    files.Seek(after, 0);
    files.Write(after, bytes.data(), bytes.size());
    files.Seek(after, 0);
    editor().temp.afterPosition = 0;
    // As the loader counts what it writes.
    editor().lines.after.Clear();
    editor().lines.after.AppendText(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      std::min(bytes.size(), bytes.find('\x1a'))));
  }

  // The line counts say what the temporary files hold: block by block, the
  // bytes and line ends of the before file up to its length and of the
  // after file's unread text up to its end mark.
  void ExpectCountsMatchFiles() {
    const LineCounts& lines = editor().lines;
    ASSERT_TRUE(lines.known) << "the line counts were lost";
    const std::string before = BeforeFileBytes().substr(0, editor().temp.beforeLength);
    std::string unread = UnreadAfterBytes(editor());
    if (text().nextLink(LastRecordInMemory(editor())) != kNextPagedOut) unread.clear();
    unread = unread.substr(0, unread.find('\x1a'));
    ExpectIndexMatches(lines.before, before, "before file");
    ExpectIndexMatches(lines.after, unread, "after file");
  }

  static void ExpectIndexMatches(const LineIndex& index, const std::string& bytes,
                                 const char* which) {
    SCOPED_TRACE(which);
    EXPECT_EQ(index.bytes(), bytes.size());
    EXPECT_EQ(index.lineEnds(),
              static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\x85')));
    std::size_t at = 0;
    for (const StreamBlock& block : index.blocks()) {
      if (at + block.bytes > bytes.size()) {
        ADD_FAILURE() << "a block runs past the text";
        return;
      }
      const auto ends = std::count(bytes.begin() + at, bytes.begin() + at + block.bytes, '\x85');
      if (static_cast<std::uint32_t>(ends) != block.lineEnds) {
        ADD_FAILURE() << "the block at " << at << " holds " << ends << " line ends, not "
                      << block.lineEnds;
        return;
      }
      at += block.bytes;
    }
  }

  std::string AfterFileBytes() { return FileBytes(editor(), editor().temp.afterFile()); }
  std::string BeforeFileBytes() { return FileBytes(editor(), editor().temp.before()); }

  // Pages in at both ends until the whole text is in memory.
  void PageEverythingIn() {
    for (int n = 0; n < 1000; ++n) {
      if (text().prevLink(FirstRecordInMemory(editor())) == kPrevPagedOut) {
        ASSERT_TRUE(PageInBefore(editor()));
      } else if (text().nextLink(LastRecordInMemory(editor())) == kNextPagedOut) {
        ASSERT_TRUE(PageInAfter(editor()));
      } else {
        return;
      }
    }
    FAIL() << "paging in did not end";
  }

  // The cursor on line n of the window (from 1, the first record in memory).
  void SetCursor(int line, Offset col = kTextStart) {
    editor().edit.curLine = RecordOfLine(editor(), line);
    editor().edit.curCol = col;
  }

 private:
  FailingFileService& failing_;
  Harness h_;
};

class PagingTest : public ::testing::Test, public PagingWorld {};

}  // namespace zek::testing
