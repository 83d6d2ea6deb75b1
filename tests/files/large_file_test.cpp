// Files larger than the window: what stays in memory, what goes to the
// after file, and the whole text saved back from both.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "files/disk_form.h"
#include "files/save_file.h"
#include "harness/failing_file_service.h"
#include "harness/harness.h"
#include "harness/temp_file_bytes.h"
#include "text/line_store.h"
#include "text/temp_files.h"
#include "text/text_reader.h"

namespace zek::testing {
namespace {

// Lines of mixed lengths (empty, short, several KB), CR LF after each but
// perhaps the last; tabs only when asked for.
std::string MakeFile(unsigned seed, std::size_t size, bool tabs, bool finalLineEnd) {
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::string file;
  while (file.size() < size) {
    const int kind = pick(0, 9);
    const int length = kind == 0 ? 0 : kind < 8 ? pick(1, 80) : pick(2000, 6000);
    for (int i = 0; i < length; ++i) {
      const int c = pick(0, 40);
      file += tabs && c == 0 ? '\t' : c < 27 ? static_cast<char>('a' + c % 26) : ' ';
    }
    file += "\r\n";
  }
  if (!finalLineEnd) file += "the last line";
  return file;
}

// The write position loading reaches after the first `n` bytes of a file
// of CR LF lines without tabs: the text bytes and six bytes per line end
// (line end mark, record end, the next record's links), after the first
// record's links.
std::size_t WritePositionAfter(const std::string& file, std::size_t n) {
  std::size_t text = 0;
  std::size_t lineEnds = 0;
  for (std::size_t i = 0; i < n;) {
    if (file[i] == '\r') {
      ++lineEnds;
      i += 2;
    } else {
      ++text;
      ++i;
    }
  }
  return kTextStart + text + 6 * lineEnds;
}

// A text stream in the file form the text was loaded in.
std::string FileFormOf(const Editor& editor, std::span<const std::uint8_t> stream) {
  SaveConverter convert(editor.form);
  std::vector<std::uint8_t> out;
  convert.Convert(stream, out);
  return std::string(out.begin(), out.end());
}

std::string WindowFileForm(Editor& editor) {
  SwapLease swap(editor);
  return FileFormOf(editor, GatherWindow(editor, swap));
}

TEST(LargeFile, MemoryHoldsTheTextUpToTheFirstBlockPastTheLimit) {
  const std::string file = MakeFile(1, 300000, false, true);
  Harness h;
  h.Open("BIG.TXT", file);
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  Editor& e = h.editor();
  EXPECT_EQ(CheckChain(e), std::nullopt);
  EXPECT_EQ(e.text.nextLink(LastRecordInMemory(e)), kNextPagedOut);
  EXPECT_EQ(e.text.prevLink(0), kNoPrev);
  EXPECT_GT(e.edit.bufTop, kLoadLimit);

  // The window is the file up to a block boundary: the first at which the
  // write position has passed DFFFh (a CR LF split there counts with the
  // block of its CR).
  const std::string window = WindowFileForm(e);
  ASSERT_EQ(file.compare(0, window.size(), window), 0);
  std::size_t consumed = window.size();
  if (consumed % 128 == 1 && window.ends_with("\r\n")) --consumed;
  EXPECT_EQ(consumed % 128, 0u);
  EXPECT_GT(WritePositionAfter(file, consumed), kLoadLimit);
  EXPECT_LE(WritePositionAfter(file, consumed - 128), kLoadLimit);

  // The after file holds the rest as a text stream: line ends as 85h 01h,
  // no CR, ended by one end mark.
  const std::string after = UnreadAfterBytes(e);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back(), '\x1a');
  EXPECT_EQ(after.find('\x1a'), after.size() - 1);
  EXPECT_EQ(after.find('\r'), std::string::npos);
  EXPECT_EQ(window + FileFormOf(
                         e, std::span<const std::uint8_t>(
                                reinterpret_cast<const std::uint8_t*>(after.data()), after.size())),
            file);
}

// A line begun at an odd offset and cut by the fill limit long before its
// tab: the tab's stop depends on the column reached in memory.
std::string CutBeforeTab() {
  std::string file = std::string(78, 'a') + "\r\n";
  for (int i = 1; i < 600; ++i) file += std::string(77, 'a') + "\r\n";
  return file + std::string(20000, 'b') + "\tZ\r\n";
}

// The tab stands at column 20001 of its line, whatever column the after
// file's part of the line begins at: it is one byte there, as anywhere.
TEST(LargeFile, ATabAfterTheCutKeepsItsColumn) {
  Harness h;
  h.Open("BIG.TXT", CutBeforeTab());
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  const std::string after = UnreadAfterBytes(h.editor());
  ASSERT_EQ(after.substr(0, 1), "b") << "the cut lies inside the long line";
  const std::size_t tab = after.find('\t');
  ASSERT_NE(tab, std::string::npos);
  EXPECT_EQ(after.substr(tab), "\tZ\x85\x01\x1a");
}

// A first line long enough to reach the fill limit, with what a block may
// leave open (a CR waiting for its LF, part of a UTF-8 character, a Ctrl-Z
// that may be the last byte, a tab's column) put at each offset around the
// block where loading hands over to the after file: the converter goes on
// where the records stopped, so the file saves back byte for byte.
TEST(LargeFile, WhatABlockLeavesOpenCrossesTheHandOver) {
  struct Open {
    const char* what;
    std::string start;  // the first line end decides the text's line ends
    std::string bytes;
  } const cases[] = {
      {"a CR LF", "x\r\n", "\r\n"},
      {"a lone CR in an LF text", "x\n", "\ry"},
      {"a CR before an LF in an LF text", "x\n", "\r\n"},
      {"a two-byte character", "x\n", "\xc3\xa9"},
      {"a three-byte character", "x\n", "\xe2\x82\xac"},
      {"a four-byte character", "x\n", "\xf0\x9f\x98\x80"},
      {"a Ctrl-Z inside an LF text", "x\n", "\x1a"},
      {"a tab", "x\n", "ab\tc"},
  };
  for (const Open& c : cases) {
    for (std::size_t at = 57330; at < 57350; ++at) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(at));
      std::string file = c.start + std::string(at - c.start.size(), 'a') + c.bytes;
      file += std::string(4000, 'b') + "\n";
      // More than the screen can bring in, so that the window still ends
      // before the text once the first screen is drawn.
      for (int line = 0; line < 100; ++line) file += std::string(1000, 'c') + "\n";
      file += "the end";
      Harness h;
      h.Open("BIG.TXT", file);
      ASSERT_FALSE(h.ended()) << h.exitMessage();
      ASSERT_EQ(h.editor().text.nextLink(LastRecordInMemory(h.editor())), kNextPagedOut);
      EXPECT_FALSE(h.editor().lossOnLoad);
      h.Key("EXIT").Run();
      ASSERT_TRUE(h.ReadFile("BIG.TXT") == file);
    }
  }
}

// A CR LF text ends at its Ctrl-Z also where it lies in the after file's
// part: what follows is dropped with the warning, and Yes saves the text up
// to it with its Ctrl-Z.
TEST(LargeFile, TextAfterTheCtrlZOfACrLfTextIsDroppedAcrossTheHandOver) {
  const std::string text = MakeFile(8, 200000, false, true) + "\x1a";
  const std::string file = text + MakeFile(9, 100000, true, false);
  Harness h;
  h.Open("BIG.TXT", file);
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_TRUE(h.editor().lossOnLoad);
  h.Keys({"EXIT", "y"}).Run();
  EXPECT_TRUE(h.keys().empty());
  EXPECT_TRUE(h.ReadFile("BIG.TXT") == text);
}

TEST(LargeFile, SavesBackByteForByte) {
  struct Case {
    const char* what;
    std::string file;
    std::string saved;
  };
  const std::string plain = MakeFile(2, 500000, false, true);
  const std::string unended = MakeFile(3, 400000, false, false);
  const std::string tabbed = MakeFile(4, 400000, true, true);
  const std::string cutBeforeTab = CutBeforeTab();
  const Case cases[] = {
      {"CR LF lines", plain, plain},
      {"already ending with Ctrl-Z", plain + "\x1a", plain + "\x1a"},
      {"without a final line end", unended, unended},
      {"tabs on both sides of the cut", tabbed, tabbed},
      {"a tab after the cut continues the column", cutBeforeTab, cutBeforeTab},
  };
  for (const Case& c : cases) {
    for (const char* key : {"EXIT", "SHIFT EXIT"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + key);
      Harness h;
      h.Open("BIG.TXT", c.file);
      h.Key(key).Run();
      EXPECT_EQ(h.ended(), std::string(key) == "SHIFT EXIT");
      EXPECT_EQ(h.exitCode(), h.ended() ? 0 : -1);
      const std::string saved = h.ReadFile("BIG.TXT");
      EXPECT_EQ(saved.size(), c.saved.size());
      EXPECT_TRUE(saved == c.saved);
      EXPECT_TRUE(h.ReadFile("BIG.BAK") == c.file);
      if (h.ended()) {
        for (const auto& entry : std::filesystem::directory_iterator(h.dir())) {
          EXPECT_FALSE(entry.path().filename().string().starts_with("ZEK"))
              << "left behind: " << entry.path();
        }
      }
    }
  }
}

// Saved from the bottom (the text mostly in the before file) and again from
// the top (mostly in the after file, behind text brought in before).
TEST(LargeFile, SavesTheSameFromAnywhereInTheText) {
  const std::string file = MakeFile(6, 400000, false, true);
  Harness h;
  h.Open("BIG.TXT", file);
  for (const char* move : {"SHIFT NEXT SCREEN", "SHIFT PREV SCREEN", "SHIFT NEXT SCREEN"}) {
    SCOPED_TRACE(move);
    h.Keys({move, "EXIT"}).Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_TRUE(h.ReadFile("BIG.TXT") == file);
  }
  EXPECT_EQ(h.editor().text.prevLink(FirstRecordInMemory(h.editor())), kPrevPagedOut);
}

TEST(LargeFile, ARemainderThatCannotBeWrittenEndsTheProgram) {
  auto service = std::make_unique<FailingFileService>();
  service->FailWriteAfterBytes(1000);
  Harness h({}, std::move(service));
  h.Open("BIG.TXT", MakeFile(7, 200000, false, true));
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 1);
  EXPECT_EQ(h.exitMessage(), "SORRY! Not enough room for temporary files.");
}

// A save that fails part of the way through a large text: the previous
// file stays, and the text in the editor and its temporary files too.
TEST(LargeFile, AFailureHalfWayKeepsTheFileAndTheText) {
  struct Case {
    const char* what;
    void (*arm)(FailingFileService&, Editor&);
    std::string message;
  } const cases[] = {
      {"a short write past the window",
       [](FailingFileService& f, Editor&) { f.FailWriteAfterBytes(200000); },
       std::string(9, ' ') + "Sorry!  The disk ran out of space."},
      {"the after file cannot be read",
       [](FailingFileService& f, Editor& e) { f.RefuseReadOn(e.temp.afterFile()); },
       std::string(9, ' ') + "SORRY! Can't read temp files. File not saved."},
  };
  const std::string file = MakeFile(5, 300000, false, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto service = std::make_unique<FailingFileService>();
    FailingFileService& failing = *service;
    Harness h({}, std::move(service));
    h.Open("BIG.TXT", file);
    const std::string afterBefore = UnreadAfterBytes(h.editor());
    c.arm(failing, h.editor());
    // The message waits for a key: a look at it, then the key.
    h.Key("SHIFT EXIT").Checkpoint([&](Harness& h) {
      failing.Reset();
      EXPECT_EQ(h.RowTrimmed(10), c.message);
      EXPECT_TRUE(h.ReadFile("BIG.TXT") == file);
      EXPECT_FALSE(h.FileExists("BIG.BAK"));
      h.Key("SPACE");
    });
    h.Run();
    ASSERT_FALSE(h.ended());
    EXPECT_TRUE(h.keys().empty());
    const std::string firstRow = file.substr(0, std::min(file.find("\r\n"), std::size_t{80}));
    EXPECT_EQ(h.Row(1).substr(0, firstRow.size()), firstRow);  // the text drawn again
    EXPECT_TRUE(UnreadAfterBytes(h.editor()) == afterBefore);
    h.Key("EXIT").Run();
    EXPECT_TRUE(h.ReadFile("BIG.TXT") == file);
  }
}

}  // namespace
}  // namespace zek::testing
