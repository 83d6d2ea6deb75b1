// The text read in file order from its three places (before file, window,
// unread after file) and written in file form, across the seams and the
// transfer-block boundaries.
#include "text/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editor.h"
#include "files/disk_form.h"
#include "files/saved_text.h"
#include "harness/failing_file_service.h"
#include "harness/harness.h"
#include "text/temp_files.h"

namespace zek::testing {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

constexpr FileForm kCrLfEightBit{LineEndForm::kCrLf, TextEncoding::kEightBit, false};

// The pieces of a CR LF, 8-bit text, converted one after another as the
// savers do.
TEST(SaveConverter, TurnsTheTextStreamIntoFileBytes) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;  // converted one after the other
    std::string file;
  } const cases[] = {
      {"a line end",
       {"ab\x85\x01"
        "cd"},
       "ab\r\ncd"},
      {"record ends alone add nothing",
       {"\x01"
        "a\x01\x01"},
       "a"},
      {"the first end mark ends the text",
       {"ab\x1a"
        "cd\x85\x01",
        "ef"},
       "ab"},
      {"a line end mark as the last byte given", {"a\x85"}, "a\r\n"},
      {"a line end cut between two pieces",
       {"a\x85",
        "\x01"
        "b"},
       "a\r\nb"},
      {"other bytes stay", {"\x08\x0a\x0c\x1b \xa1\xff"}, "\x08\x0a\x0c\x1b \xa1\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveConverter convert(kCrLfEightBit);
    std::vector<std::uint8_t> out;
    for (const std::string& piece : c.pieces) convert.Convert(Bytes(piece), out);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.file);
  }
}

struct Record {
  std::string text;
  bool lineEnd;
};

// Temporary files made and filled by hand, and a window laid out directly,
// so that every seam can be set up exactly.
class Pieces : public ::testing::Test {
 protected:
  explicit Pieces(std::unique_ptr<FileService> files = nullptr) : h_({}, std::move(files)) {
    CreateTempFiles(editor());
    // Written back as the text of a CR LF file.
    editor().form = FileForm{LineEndForm::kCrLf, TextEncoding::kUtf8, false};
  }

  Editor& editor() { return h_.editor(); }

  void SetBefore(const std::string& text) {
    FileHandle before = editor().temp.before();
    Put(before, text);
    editor().temp.beforeLength = static_cast<std::int64_t>(text.size());
  }
  // `read` lies before the read position (brought in earlier), `unread` after.
  void SetAfter(const std::string& read, const std::string& unread) {
    FileHandle after = editor().temp.afterFile();
    Put(after, read + unread);
    editor().temp.afterPosition = static_cast<std::int64_t>(read.size());
    editor().files.Seek(after, editor().temp.afterPosition);
  }
  void SetWindow(const std::vector<Record>& records, Offset firstPrev, Offset lastNext) {
    TextSegment& text = editor().text;
    text.Clear();
    std::size_t at = 0;
    Offset prev = firstPrev;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const Offset record = static_cast<Offset>(at);
      text.setPrevLink(record, prev);
      at += kTextStart;
      for (char c : records[i].text)
        text.setByte(static_cast<Offset>(at++), static_cast<std::uint8_t>(c));
      if (records[i].lineEnd) text.setByte(static_cast<Offset>(at++), kLineEndMark);
      text.setByte(static_cast<Offset>(at++), kRecordEnd);
      text.setNextLink(record, i + 1 < records.size() ? static_cast<Offset>(at) : lastNext);
      prev = record;
    }
    EditState& e = editor().edit;
    e.bufTop = static_cast<Offset>(at);
    e.curLine = 0;
    e.curCol = kTextStart;
  }

  // The three pieces written in file form to a file, and that file's bytes.
  std::string SaveAll(std::vector<SaveResult>* results = nullptr) {
    FileService& files = editor().files;
    FileHandle out = files.Create("OUT");
    BufferedWriter writer(files, out);
    const SaveBuffers buffers(editor().saveReserve);
    SaveConverter converter(editor().form);
    std::vector<SaveResult> got = {SaveBeforeText(editor(), writer, buffers.blocks(), converter),
                                   SaveWindowText(editor(), writer, buffers.blocks(), converter),
                                   SaveAfterText(editor(), writer, buffers.blocks(), converter)};
    writer.Flush();
    files.Close(out);
    if (results) *results = got;
    return h_.ReadFile("OUT");
  }

  // Positions as the paging keeps them: the before file at its end, the
  // after file at its read position.
  void ExpectPositionsKept() {
    const TempFiles& temp = editor().temp;
    EXPECT_EQ(editor().files.Tell(temp.before()), temp.beforeLength);
    EXPECT_EQ(editor().files.Tell(temp.afterFile()), temp.afterPosition);
  }

  Harness h_;

 private:
  void Put(FileHandle file, const std::string& bytes) {
    editor().files.Truncate(file, 0);
    editor().files.Seek(file, 0);
    ASSERT_EQ(editor().files.Write(file, bytes.data(), bytes.size()),
              static_cast<long>(bytes.size()));
  }
};

TEST_F(Pieces, SeamsGiveEachLineAndLineEndOnce) {
  struct Case {
    const char* what;
    std::string before;
    std::vector<Record> window;
    Offset firstPrev, lastNext;
    std::string afterRead, afterUnread;
    std::string file;
  } const cases[] = {
      {"a line cut in the middle at both seams",
       "one\x85\x01tw",
       {{"o", true}, {"three", true}, {"fo", false}},
       kPrevPagedOut,
       kNextPagedOut,
       "",
       "ur\x85\x01"
       "five\x1a",
       "one\r\ntwo\r\nthree\r\nfour\r\nfive"},
      {"the before seam between a line end mark and its record end",
       "one\x85",
       {{"", false}, {"two", false}},
       kPrevPagedOut,
       kNoNext,
       "",
       "",
       "one\r\ntwo"},
      {"the after seam between a line end mark and its record end",
       "",
       {{"two", true}},
       kNoPrev,
       kNextPagedOut,
       "",
       "\x01three\x1a",
       "two\r\nthree"},
      {"text brought in earlier and several end marks",
       "",
       {{"a", true}, {"", false}},
       kNoPrev,
       kNextPagedOut,
       "OLD\x85\x01",
       "rest\x85\x01\x1a\x1a\x1a",
       "a\r\nrest\r\n"},
      {"an empty last line after the before seam",
       "a\x85\x01",
       {{"", false}},
       kPrevPagedOut,
       kNoNext,
       "",
       "",
       "a\r\n"},
      {"only a part of a line in memory",
       "one\x85\x01",
       {{"", false}},
       kPrevPagedOut,
       kNextPagedOut,
       "",
       "two\x1a",
       "one\r\ntwo"},
      {"the empty text", "", {{"", false}}, kNoPrev, kNoNext, "", "", ""},
      {"the window alone",
       "",
       {{"ab", true}, {"", true}, {"c", false}},
       kNoPrev,
       kNoNext,
       "",
       "",
       "ab\r\n\r\nc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetBefore(c.before);
    SetAfter(c.afterRead, c.afterUnread);
    SetWindow(c.window, c.firstPrev, c.lastNext);
    std::vector<SaveResult> results;
    EXPECT_EQ(SaveAll(&results), c.file);
    EXPECT_EQ(results, std::vector<SaveResult>(3, SaveResult::kWritten));
    ExpectPositionsKept();
  }
}

TEST_F(Pieces, GatherWindowCopiesEveryRecordButALoneFirstRecordEnd) {
  SetWindow({{"", false}, {"a", true}, {"b", false}}, kPrevPagedOut, kNextPagedOut);
  SwapLease swap(editor());
  std::span<const std::uint8_t> stream = GatherWindow(editor(), swap);
  EXPECT_EQ(std::string(stream.begin(), stream.end()),
            "a\x85\x01"
            "b\x01");
  // The rest of the swap segment is clear.
  EXPECT_EQ(editor().temp.swap[stream.size()], 0);
}

// Pieces longer than one transfer block: a line end and an end mark right
// at a block boundary come out as anywhere else.
TEST_F(Pieces, BlockBoundariesChangeNothing) {
  const std::string head(kTransferBlock - 1, 'x');  // the line end mark is the block's last byte
  const std::string tail(71680 - kTransferBlock - 1, 'y');
  SetBefore(head + "\x85\x01" + tail);
  const std::string unread(kTransferBlock, 'z');  // the end mark opens the second block
  SetAfter("", unread + "\x1a" + "not text\x85\x01");
  SetWindow({{"w", false}}, kPrevPagedOut, kNextPagedOut);
  EXPECT_EQ(SaveAll(), head + "\r\n" + tail + "w" + unread);
  ExpectPositionsKept();
}

TEST_F(Pieces, ABeforeFileShorterThanItsLengthIsAReadFailure) {
  SetBefore("abc");
  editor().temp.beforeLength = 10;
  SetWindow({{"w", false}}, kPrevPagedOut, kNoNext);
  std::vector<SaveResult> results;
  SaveAll(&results);
  EXPECT_EQ(results[0], SaveResult::kReadFailed);
}

class FailingPieces : public Pieces {
 protected:
  FailingPieces() : Pieces(std::make_unique<FailingFileService>()) {}
  FailingFileService& failing() { return static_cast<FailingFileService&>(h_.files()); }
};

TEST_F(FailingPieces, ARefusedReadOfEitherFileIsReported) {
  SetBefore("one\x85\x01");
  SetAfter("", "three\x1a");
  SetWindow({{"two", true}, {"", false}}, kPrevPagedOut, kNextPagedOut);
  failing().RefuseReadOn(editor().temp.before());
  failing().RefuseReadOn(editor().temp.afterFile());
  std::vector<SaveResult> results;
  EXPECT_EQ(SaveAll(&results), "two\r\n");
  EXPECT_EQ(results, (std::vector<SaveResult>{SaveResult::kReadFailed, SaveResult::kWritten,
                                              SaveResult::kReadFailed}));
}

TEST_F(FailingPieces, AShortWriteStopsThePiece) {
  const std::string before(200000, 'b');
  SetBefore(before);
  SetWindow({{"w", false}}, kPrevPagedOut, kNoNext);
  failing().FailWriteAfterBytes(100000);
  std::vector<SaveResult> results;
  EXPECT_EQ(SaveAll(&results).size(), 100000u);
  EXPECT_EQ(results[0], SaveResult::kWriteFailed);
  ExpectPositionsKept();
}

}  // namespace
}  // namespace zek::testing
