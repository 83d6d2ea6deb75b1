// SHIFT INSERT: a named file inserted at the cursor, through the real main
// loop, and the text saved and compared byte for byte. The inserted file is
// read as loading reads a file (its line ends, tabs and characters), and
// goes into the text in the text's own form.
#include "files/insert_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/failing_file_service.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "text/line_counts.h"
#include "text/line_store.h"
#include "text/paging.h"

namespace zek::testing {
namespace {

using namespace std::string_literals;

// The cursor moved to line `line`, column `col` (from 1) with DOWN and RIGHT.
void MoveTo(Harness& h, int line, int col) {
  for (int i = 1; i < line; ++i) h.Key("DOWN");
  for (int i = 1; i < col; ++i) h.Key("RIGHT");
}

void InsertByName(Harness& h, const std::string& name) {
  h.Key("SHIFT INSERT").Type(name).Key("RETURN");
}

struct InsertCase {
  const char* what;
  std::string name;  // the edited file; F.C for tab stops every 4 columns
  std::string text;  // the edited file's bytes
  int line, col;     // where the cursor stands
  std::string inserted;
  std::string saved;   // the edited file after EXIT
  int colAfter = col;  // the cursor's stored byte afterwards
};

const InsertCase kCases[] = {
    {"an empty file changes nothing", "T.TXT", "abcdef\nxyz\n", 1, 3, "", "abcdef\nxyz\n"},
    {"two CR LF lines split the line after the cursor, in the text's line ends", "T.TXT",
     "abcdef\nxyz\n", 1, 3, "one\r\ntwo\r\n", "abone\ntwo\ncdef\nxyz\n"},
    {"two LF lines into a CR LF text", "T.TXT", "abcdef\r\nxyz\r\n", 1, 3, "one\ntwo\n",
     "abone\r\ntwo\r\ncdef\r\nxyz\r\n"},
    {"an unterminated last line joins the rest of the cursor's line", "T.TXT", "abcdef\nxyz\n", 1,
     3, "one\ntwo", "abone\ntwocdef\nxyz\n"},
    {"a final Ctrl-Z is the end of the file", "T.TXT", "abcdef\nxyz\n", 1, 3, "one\r\ntwo\r\n\x1a",
     "abone\ntwo\ncdef\nxyz\n"},
    {"a Ctrl-Z inside an LF file is a character", "T.TXT", "abcdef\nxyz\n", 2, 1,
     "a\x1a"
     "b\n",
     "abcdef\na\x1a"
     "b\nxyz\n"},
    {"a CR LF file ends at its Ctrl-Z", "T.TXT", "abcdef\nxyz\n", 2, 1, "one\r\n\x1atwo\r\n",
     "abcdef\none\nxyz\n"},
    {"at the very start", "T.TXT", "abc\ndef\n", 1, 1, "x\n", "x\nabc\ndef\n"},
    {"at the end of a last line without line end", "T.TXT", "abc\ndef", 2, 4, "x\ny\n",
     "abc\ndefx\ny\n"},
    {"on the empty last line: the text ends with a line end again", "T.TXT", "abc\n", 2, 1, "x\ny",
     "abc\nx\ny\n"},
    {"a tab keeps its stop after the cursor's column", "T.TXT", "ab\tc\n", 1, 2, "\txyz",
     "a\txyzb\tc\n"},
    {"before a tab the tab stays whole", "T.TXT", "a\tb\n", 1, 2, "X", "aX\tb\n"},
    {"tabs every 4 columns in a .C file", "F.C", "{\n}\n", 2, 1, "\tx;\n", "{\n\tx;\n}\n"},
    {"UTF-8 into UTF-8", "T.TXT", "caf\u00e9\n", 1, 1, "\u20ac \u00e9 \U0001F600\n",
     "\u20ac \u00e9 \U0001F600\ncaf\u00e9\n"},
    {"Latin-1 into a UTF-8 text: the bytes kept as they are", "T.TXT", "caf\u00e9\n", 2, 1,
     "\xe9\xa4\n", "caf\u00e9\n\xe9\xa4\n"},
    {"UTF-8 into 8-bit: the bytes kept as they are", "T.TXT", "caf\xe9\n", 2, 1, "\u20ac\x85\n",
     "caf\xe9\n\u20ac\x85\n"},
    {"8-bit into 8-bit", "T.TXT", "caf\xe9\n", 2, 1, "\xe8\xa4\n", "caf\xe9\n\xe8\xa4\n"},
    // The mark joins the "b" before the cursor, which the cursor stands on.
    {"a combining mark first joins the character before the cursor", "T.TXT", "abc\n", 1, 3,
     "\u0301x", "ab\u0301xc\n", 2},
};

TEST(InsertFile, InsertedTextStandsAtTheCursorInTheTextsForm) {
  for (const InsertCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.WriteFile("IN.TXT", c.inserted);
    h.Open(c.name, c.text);
    MoveTo(h, c.line, c.col);
    InsertByName(h, "IN.TXT");
    h.Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
    // The cursor stands where it stood: now on the first inserted character.
    EXPECT_EQ(h.editor().edit.lineNumber, static_cast<LineNumber>(c.line));
    EXPECT_EQ(h.editor().edit.curCol - 3, c.colAfter);
    h.Key("EXIT").Run();
    EXPECT_EQ(h.ReadFile(c.name), c.saved);
    EXPECT_EQ(h.ReadFile("IN.TXT"), c.inserted);
  }
}

TEST(InsertFile, TabsOfTheJoinedLineReachTheirStops) {
  // The rest of the cursor's line follows the inserted text: its tab, one
  // byte, takes its columns from where it now stands.
  Harness h;
  h.WriteFile("IN.TXT", "xyz");
  h.Open("T.TXT", "ab\tc\n");
  MoveTo(h, 1, 2);
  InsertByName(h, "IN.TXT");
  h.Run();
  EXPECT_EQ(LineAt(h.editor(), 1), "axyzb\tc");
  EXPECT_EQ(h.RowTrimmed(1), "axyzb   c");
}

TEST(InsertFile, ByteChangesAreToldOnRow24) {
  // What follows the Ctrl-Z that ends a CR LF file is not inserted.
  const std::pair<std::string, std::string> kChanged[] = {
      {"x\r\n\x1ayz\r\n", "x\ncaf\xe9\n"},
  };
  for (const auto& [inserted, saved] : kChanged) {
    Harness h;
    h.WriteFile("IN.TXT", inserted);
    h.Open("T.TXT", "caf\xe9\n");
    InsertByName(h, "IN.TXT");
    h.Checkpoint([](Harness& at) {
      EXPECT_NE(at.Row(24).find("Inserted bytes were changed."), std::string::npos) << at.Row(24);
    });
    h.Key("EXIT").Run();
    EXPECT_EQ(h.ReadFile("T.TXT"), saved);
  }
}

TEST(InsertFile, EveryOtherByteGoesInAsItIsAndNothingIsTold) {
  const std::string kKept[] = {"\u20ac\n", "a\0b\x01\xff\xfe\xc1\x85\n"s,
                               "a\x1a"
                               "b\n"};
  for (const std::string& inserted : kKept) {
    Harness h;
    h.WriteFile("IN.TXT", inserted);
    h.Open("T.TXT", "caf\xe9\n");
    InsertByName(h, "IN.TXT");
    h.Checkpoint([](Harness& at) {
      EXPECT_EQ(at.Row(24).find("Inserted bytes were changed."), std::string::npos) << at.Row(24);
    });
    h.Key("EXIT").Run();
    EXPECT_EQ(h.ReadFile("T.TXT"), inserted + "caf\xe9\n");
  }
}

TEST(InsertFile, ALargerFileThanTheRoomGoesOnThroughTheAfterFile) {
  // 200 KB of numbered lines, with and without a final line end, into the
  // middle of a line: memory fills, the rest goes in front of the text after
  // the cursor, and saving writes it all in order.
  for (const bool finalLineEnd : {true, false}) {
    SCOPED_TRACE(finalLineEnd ? "with a final line end" : "without a final line end");
    std::string big;
    for (int i = 1; big.size() < 200'000; ++i) big += "inserted line " + std::to_string(i) + "\n";
    if (!finalLineEnd) big.pop_back();
    Harness h;
    h.WriteFile("BIG.TXT", big);
    h.Open("T.TXT", "top\nmiddle\nbottom\n");
    MoveTo(h, 2, 4);
    InsertByName(h, "BIG.TXT");
    h.Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
    EXPECT_EQ(h.editor().edit.lineNumber, 2u);
    EXPECT_EQ(h.editor().edit.curCol - 3, 4);
    EXPECT_EQ(CursorLine(h.editor()), "midinserted line 1");
    EXPECT_GE(h.editor().edit.bufTop, kMakeRoomLevel);
    // The lines that went on through the after file were counted on the way.
    std::uint64_t lineEnds = 0;
    ASSERT_TRUE(CountedLineEnds(h.editor(), lineEnds));
    const std::string whole = "top\nmid" + big + "dle\nbottom\n";
    EXPECT_EQ(lineEnds, static_cast<std::uint64_t>(std::count(whole.begin(), whole.end(), '\n')));
    h.Key("EXIT").Run();
    EXPECT_TRUE(h.ReadFile("T.TXT") == whole);
    // Down to the end of the text: the whole file, then the rest of the line.
    h.Key("SHIFT NEXT SCREEN").Run();
    if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
    const std::vector<std::string> lines = Lines(h.editor());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "bottom");
    EXPECT_EQ(lines[lines.size() - 3],
              finalLineEnd ? "dle" : big.substr(big.rfind('\n') + 1) + "dle");
  }
}

TEST(InsertFile, IntoATextLargerThanTheWindow) {
  // The cursor in the middle of a text whose parts lie in both temporary
  // files: the inserted text goes in there, the seams keep every byte.
  std::string original;
  for (int i = 1; original.size() < 300'000; ++i) original += "line " + std::to_string(i) + "\n";
  std::string inserted;
  for (int i = 1; inserted.size() < 90'000; ++i) inserted += "new " + std::to_string(i) + "\n";
  Harness h;
  h.WriteFile("IN.TXT", inserted);
  h.Open("T.TXT", original);
  h.Key("RESUME").Type("15000").Key("RETURN");
  h.Key("RIGHT").Key("RIGHT");
  InsertByName(h, "IN.TXT");
  h.Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
  EXPECT_EQ(h.editor().edit.lineNumber, 15000u);
  h.Key("EXIT").Run();
  const std::size_t at = original.find("line 15000\n") + 2;
  EXPECT_TRUE(h.ReadFile("T.TXT") == original.substr(0, at) + inserted + original.substr(at));
}

TEST(InsertFile, ATextWithoutANameTakesTheFirstInsertedFilesNameAndForm) {
  Harness h;
  h.WriteFile("IN.TXT", "one\r\ntwo\r\n\x1a");
  h.WriteFile("MORE.TXT", "three\n");
  h.Start();
  InsertByName(h, "IN.TXT");
  h.Key("DOWN").Key("DOWN");
  InsertByName(h, "MORE.TXT");
  h.Run();
  EXPECT_EQ(h.editor().fileName, "IN.TXT");
  EXPECT_FALSE(h.editor().edit.noFileName);
  EXPECT_NE(h.Row(24).find("IN.TXT"), std::string::npos) << h.Row(24);
  h.Key("EXIT").Run();
  // CR LF and the final Ctrl-Z of the first file; the second keeps neither
  // its name nor its form for the text.
  EXPECT_EQ(h.ReadFile("IN.TXT"), "one\r\ntwo\r\nthree\r\n\x1a");
  EXPECT_EQ(h.ReadFile("IN.BAK"), "one\r\ntwo\r\n\x1a");
}

TEST(InsertFile, ANewFileTakesTheFormOfTheFirstInsertedFile) {
  Harness h;
  h.WriteFile("IN.TXT", "one\r\ntwo\r\n");
  h.Start("NEW.TXT");
  InsertByName(h, "IN.TXT");
  h.Key("EXIT").Run();
  EXPECT_EQ(h.ReadFile("NEW.TXT"), "one\r\ntwo\r\n");
  EXPECT_EQ(h.editor().fileName, "NEW.TXT");
}

TEST(InsertFile, FilesThatCannotBeInsertedLeaveTheTextAlone) {
  struct Refused {
    const char* what;
    std::string name;
    const char* message;
  };
  const Refused kRefused[] = {
      {"a missing file", "NONE.TXT", "Can't open the file."},
      {"an empty name", "", "Can't open the file."},
      {"a directory", "SUB", "not a regular file"},
      {"the editor's own temporary file", "ZEK.$$2", "Can't open the file."},
  };
  for (const Refused& r : kRefused) {
    SCOPED_TRACE(r.what);
    Harness h;
    std::filesystem::create_directory(h.dir() / "SUB");
    h.Open("T.TXT", "abc\ndef\n");
    h.Key("DOWN");
    InsertByName(h, r.name);
    h.Checkpoint([&](Harness& at) {
      EXPECT_NE(at.Row(10).find(r.message), std::string::npos) << at.Row(10);
      EXPECT_NE(at.Row(10).find("SORRY!"), std::string::npos) << at.Row(10);
    });
    h.Key("SPACE").Run();
    EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"abc", "def", ""}));
    EXPECT_EQ(h.editor().edit.lineNumber, 2u);
    EXPECT_EQ(h.RowTrimmed(1), "abc");
    EXPECT_EQ(h.RowTrimmed(2), "def");
  }
}

TEST(InsertFile, AReadErrorKeepsWhatWasReadAndTheRestOfTheText) {
  for (const std::size_t goodBytes : {std::size_t{0}, std::size_t{70'000}, std::size_t{140'000}}) {
    SCOPED_TRACE(goodBytes);
    std::string big;
    for (int i = 1; big.size() < 200'000; ++i) big += "inserted " + std::to_string(i) + "\n";
    auto files = std::make_unique<FailingFileService>();
    FailingFileService& failing = *files;
    Harness h({}, std::move(files));
    h.WriteFile("BIG.TXT", big);
    h.Open("T.TXT", "top\nbottom\n");
    h.Key("DOWN").Run();

    OpenError error = OpenError::kNone;
    const FileHandle file = h.files().OpenRead("BIG.TXT", error);
    ASSERT_NE(file, kNoFile);
    failing.FailReadAfterBytes(file, goodBytes);
    EXPECT_EQ(InsertFileAtCursor(h.editor(), h.editor(), file), InsertOutcome::kReadFailed);
    h.files().Close(file);
    if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
    h.Key("EXIT").Run();
    const std::string saved = h.ReadFile("T.TXT");
    // What was read is in, at the cursor, and the rest of the text follows.
    ASSERT_GE(saved.size(), std::string("top\nbottom\n").size());
    EXPECT_EQ(saved.substr(0, 4), "top\n");
    EXPECT_EQ(saved.substr(saved.size() - 7), "bottom\n");
    const std::string in = saved.substr(4, saved.size() - 11);
    EXPECT_LE(in.size(), goodBytes);
    EXPECT_TRUE(big.compare(0, in.size(), in) == 0);
  }
}

TEST(InsertFile, TheReadErrorIsToldWithSorry) {
  // SHIFT INSERT shows the message and a key goes on.
  auto files = std::make_unique<FailingFileService>();
  FailingFileService& failing = *files;
  Harness h({}, std::move(files));
  h.WriteFile("IN.TXT", "one\ntwo\n");
  h.Open("T.TXT", "abc\n");
  failing.FailReadsOfNextOpen("IN.TXT");
  InsertByName(h, "IN.TXT");
  h.Checkpoint([](Harness& at) {
    EXPECT_NE(at.Row(10).find("SORRY!"), std::string::npos) << at.Row(10);
    EXPECT_NE(at.Row(10).find("could not be read"), std::string::npos) << at.Row(10);
  });
  h.Key("SPACE").Key("EXIT").Run();
  EXPECT_EQ(h.ReadFile("T.TXT"), "abc\n");
}

}  // namespace
}  // namespace zek::testing

namespace zek::testing {
namespace {

// The block's text as the records hold it, line by line.
std::vector<std::string> BlockLines(const Editor& editor) {
  std::vector<std::string> out;
  const BlockMarks& b = editor.block;
  Offset line = b.blockBeginLine;
  for (std::size_t n = 0; n < 100; ++n) {
    std::string text = RecordText(editor, line);
    std::size_t from = line == b.blockBeginLine ? b.blockBeginCol - kTextStart : 0;
    std::size_t to = line == b.blockEndLine ? b.blockEndCol - kTextStart : text.size();
    out.push_back(text.substr(from, to - from));
    if (line == b.blockEndLine) break;
    line = editor.text.nextLink(line);
  }
  return out;
}

TEST(InsertFileMarks, MarksOnTheMovedTextStayOnTheirCharacters) {
  struct MarkCase {
    const char* what;
    int beginLine, beginCol, endLine, endCol;  // the block before
    int line, col;                             // the cursor
    std::string inserted;
    std::vector<std::string> block;  // the block's text afterwards
  };
  const MarkCase kCases[] = {
      {"a block below the cursor", 2, 1, 3, 7, 1, 1, "x\ny\n", {"line 2", "line 3"}},
      {"the cursor on the block's first line", 2, 1, 3, 7, 2, 3, "X\n", {"liX", "ne 2", "line 3"}},
      {"the cursor on the block's first character", 2, 1, 2, 7, 2, 1, "X\n", {"line 2"}},
      {"the cursor on the block's last line", 1, 1, 2, 7, 2, 5, "X\nY", {"line 1", "lineX", "Y 2"}},
      {"an empty file", 1, 1, 2, 7, 1, 3, "", {"line 1", "line 2"}},
      {"a block above the cursor", 1, 1, 1, 7, 3, 1, "x\ny\n", {"line 1"}},
  };
  for (const MarkCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.WriteFile("IN.TXT", c.inserted);
    h.Open("T.TXT", "line 1\nline 2\nline 3\nline 4\n");
    SetBlock(h.editor(), c.beginLine, c.beginCol, c.endLine, c.endCol);
    MoveTo(h, c.line, c.col);
    InsertByName(h, "IN.TXT");
    h.Run();
    if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
    ASSERT_TRUE(h.editor().block.blockBegun && h.editor().block.blockEnded);
    EXPECT_EQ(BlockLines(h.editor()), c.block);
  }
}

TEST(InsertFileMarks, AMarkThatCannotComeBackUndefinesTheBlock) {
  std::string big;
  for (int i = 1; big.size() < 100'000; ++i) big += "inserted " + std::to_string(i) + "\n";
  Harness h;
  h.WriteFile("BIG.TXT", big);
  h.Open("T.TXT", "line 1\nline 2\nline 3\n");
  SetBlock(h.editor(), 2, 1, 3, 7);
  int warned = 0;
  InsertByName(h, "BIG.TXT");
  h.Checkpoint([&warned](Harness& at) {
    ++warned;
    EXPECT_NE(at.Row(10).find("The block has been un-defined."), std::string::npos) << at.Row(10);
  });
  h.Key("SPACE").Run();
  EXPECT_EQ(warned, 1);
  EXPECT_FALSE(h.editor().block.blockBegun);
  EXPECT_FALSE(h.editor().block.blockEnded);
  if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
  h.Key("EXIT").Run();
  EXPECT_TRUE(h.ReadFile("T.TXT") == big + "line 1\nline 2\nline 3\n");
}

}  // namespace
}  // namespace zek::testing

namespace zek::testing {
namespace {

TEST(InsertFile, AtTheEndOfALineNearlyAsLongAsTheWindow) {
  // The insertion point lies above the fill limit: nothing more goes into
  // memory, and the whole file follows through the after file.
  const std::string longLine(62'000, 'a');
  Harness h;
  h.WriteFile("IN.TXT", "x\ny\n");
  h.Open("T.TXT", "top\n" + longLine + "\nend\n");
  h.Key("DOWN").Key("SHIFT RIGHT").Run();
  ASSERT_EQ(h.editor().edit.curCol - 3, 62'001);
  InsertByName(h, "IN.TXT");
  h.Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
  EXPECT_LE(h.editor().edit.bufTop, kPageInCeiling);
  h.Key("EXIT").Run();
  EXPECT_TRUE(h.ReadFile("T.TXT") == "top\n" + longLine + "x\ny\n\nend\n");
}

}  // namespace
}  // namespace zek::testing

namespace zek::testing {
namespace {

TEST(InsertFile, AnEndAskedForWhileTheRestIsReadKeepsTheWholeText) {
  // SIGTERM while the rest of a large file is converted: the text after the
  // cursor is in the after file by then, so the emergency copy holds the
  // text before the cursor, what was inserted so far, and all of the rest.
  std::string big;
  for (int i = 1; big.size() < 400'000; ++i) big += "inserted " + std::to_string(i) + "\n";
  Harness h;
  h.WriteFile("BIG.TXT", big);
  h.Open("T.TXT", "top\nbottom\n");
  h.Key("DOWN").Key("SHIFT INSERT").Type("BIG.TXT").Checkpoint([](Harness& at) {
    at.platform().signalAfterLooks = 3;
  });
  h.Key("RETURN").Run();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 128 + 15);
  EXPECT_EQ(h.ReadFile("T.TXT"), "top\nbottom\n");
  const std::string kept = h.ReadFile("T.TXT.save");
  ASSERT_GT(kept.size(), 40'000u);
  ASSERT_LT(kept.size(), big.size());
  EXPECT_EQ(kept.substr(0, 4), "top\n");
  EXPECT_EQ(kept.substr(kept.size() - 7), "bottom\n");
  EXPECT_TRUE(big.compare(0, kept.size() - 11, kept, 4, kept.size() - 11) == 0);
}

TEST(InsertFile, BreakStopsALargeInsertionKeepingWhatCameIn) {
  std::string inserted;
  for (int n = 1; inserted.size() < 5'000'000; ++n) inserted += "line " + std::to_string(n) + "\n";
  Harness h;
  h.WriteFile("IN.TXT", inserted);
  h.Open("T.TXT", "abcdef\nxyz\n");
  MoveTo(h, 1, 3);
  InsertByName(h, "IN.TXT");
  // BREAK at the second look at the keyboard, the busy message on row 24 at
  // both.
  int looks = 0;
  for (int i = 0; i < 2; ++i) {
    h.Checkpoint([&looks](Harness& at) {
      ++looks;
      EXPECT_NE(at.Row(24).find("Please wait. . ."), std::string::npos) << at.Row(24);
    });
  }
  h.Key("BREAK").Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_EQ(looks, 2);
  if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
  EXPECT_EQ(h.editor().edit.lineNumber, 1u);
  EXPECT_EQ(h.editor().edit.curCol - 3, 3) << "on the first inserted character";
  h.Key("EXIT").Run();
  const std::string saved = h.ReadFile("T.TXT");
  const std::string before = "ab";
  const std::string after = "cdef\nxyz\n";
  ASSERT_GT(saved.size(), before.size() + after.size());
  EXPECT_EQ(saved.substr(0, 2), before);
  EXPECT_EQ(saved.substr(saved.size() - after.size()), after) << "the rest of the text kept";
  const std::string in = saved.substr(2, saved.size() - before.size() - after.size());
  EXPECT_GT(in.size(), 1'000'000u) << "more than memory holds came in before BREAK";
  EXPECT_LT(in.size(), inserted.size()) << "BREAK stopped the rest";
  EXPECT_TRUE(inserted.compare(0, in.size(), in) == 0) << "the file's beginning, unchanged";
}

}  // namespace
}  // namespace zek::testing
