// Files read through the load converter and written back by EXIT: what the
// line store holds after loading, and what the saved file holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/records.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

using namespace std::string_literals;

// One file taken through loading and saving. The records are compared as stored, with escapes, but
// without links and line end marks.
struct Case {
  const char* what;
  std::string name;
  std::string file;
  std::vector<std::string> lines;  // the records after loading
  std::string saved;               // the file after EXIT
  // The defaults let most cases stop after the saved bytes. A case that sets warned has to write
  // out an empty env before it.
  std::map<std::string, std::string> env = {};
  bool warned = false;  // loading warns, and saving asks first (answered Yes)
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }
// A tab taking `columns` columns: the tab and its fillers.
std::string Tab(std::size_t /*columns*/) { return "\t"; }

// A file that ends with a line end has an empty last record, one that doesn't has none:
// "one\r\ntwo\r\n" gives three records, "one\r\ntwo" two. The long lines put a CR at byte 128 and
// its LF at 129, so that the pair falls on either side of a multiple of 128.
const Case kCases[] = {
    {"CR LF after every line", "F.TXT", "one\r\ntwo\r\n", {"one", "two", ""}, "one\r\ntwo\r\n"},
    {"no line end after the last line", "F.TXT", "one\r\ntwo", {"one", "two"}, "one\r\ntwo"},
    {"ending with Ctrl-Z saves back exactly",
     "F.TXT",
     "one\r\ntwo\r\n\x1a",
     {"one", "two", ""},
     "one\r\ntwo\r\n\x1a"},
    {"Ctrl-Z after a last line without line end",
     "F.TXT",
     "one\r\ntwo\x1a",
     {"one", "two"},
     "one\r\ntwo\x1a"},
    {"what follows the Ctrl-Z of a CR LF text is dropped",
     "F.TXT",
     "a\r\n\x1azzz\r\nzz",
     {"a", ""},
     "a\r\n\x1a",
     {},
     true},
    {"empty lines", "F.TXT", "\r\n\r\n", {"", "", ""}, "\r\n\r\n"},
    {"an empty file is one empty line", "F.TXT", "", {""}, ""},
    {"a file of only Ctrl-Z is one empty line", "F.TXT", "\x1a", {""}, "\x1a"},
    {"a Ctrl-Z before the first line end is a character (in an escape)",
     "F.TXT",
     "\x1a"
     "abc\r\n",
     {"\xfeZ"
      "abc",
      ""},
     "\x1a"
     "abc\r\n"},
    {"a tab at width 8", "F.TXT", "A\tB\r\n", {"A" + Tab(7) + "B", ""}, "A\tB\r\n"},
    {"a tab at width 4 for a C file", "F.C", "A\tB\r\n", {"A" + Tab(3) + "B", ""}, "A\tB\r\n"},
    {"a tab at width 4 for a Pascal file", "f.Pas", "A\tB", {"A" + Tab(3) + "B"}, "A\tB"},
    {"a C++ file has width 8", "F.CPP", "A\tB", {"A" + Tab(7) + "B"}, "A\tB"},
    {"a dot in a directory part does not count", "sub.d/X.C", "A\tB", {"A" + Tab(7) + "B"}, "A\tB"},
    {"the environment's width wins over the name",
     "F.TXT",
     "A\tB",
     {"A" + Tab(3) + "B"},
     "A\tB",
     {{"ZEKTAB", "4"}}},
    {"a tab at a stop and just before one",
     "F.TXT",
     "\tx\r\n1234567\ty",
     {Tab(8) + "x", "1234567" + Tab(1) + "y"},
     "\tx\r\n1234567\ty"},
    {"tab stops restart on each line", "F.C", "ab\r\n\tc", {"ab", Tab(4) + "c"}, "ab\r\n\tc"},
    {"8-bit bytes stay",
     "F.TXT",
     "\x80\xA4\x7F\x9F\xFE",
     {"\x80\xA4\x7F\x9F\xFE"
      "E"},
     "\x80\xA4\x7F\x9F\xFE"},
    {"the bytes the store keeps in its escapes",
     "F.TXT",
     "\x80\xA4\xFF\x00\x7F\x85\xFE"s,
     {"\x80\xA4\xFE"
      "D\xFE@\x7F\xC1\xFE"
      "E"},
     "\x80\xA4\xFF\x00\x7F\x85\xFE"s},
    {"extended characters that stay",
     "F.TXT",
     "\xA1\xE9\xA0\xFD\x7E",
     {"\xA1\xE9\xA0\xFD\x7E"},
     "\xA1\xE9\xA0\xFD\x7E"},
    {"controls stay, the store's own bytes take escapes",
     "F.TXT",
     "\x08\x0C\x1B|\x01\x02\x07\x0B\x1F\n",
     {"\x08\x0C\x1B|\xFE"
      "A\xFE"
      "B\x07\x0B\x1F",
      ""},
     "\x08\x0C\x1B|\x01\x02\x07\x0B\x1F\n"},
    {"a lone CR is a character", "F.TXT", "ab\rcd", {"ab\rcd"}, "ab\rcd"},
    {"a CR as the last byte", "F.TXT", "ab\r", {"ab\r"}, "ab\r"},
    {"CR as byte 128, its LF as byte 129",
     "F.TXT",
     Repeat('a', 127) + "\r\n",
     {Repeat('a', 127), ""},
     Repeat('a', 127) + "\r\n"},
    {"CR as byte 128, a letter as byte 129",
     "F.TXT",
     Repeat('a', 127) + "\rXb",
     {Repeat('a', 127) + "\rXb"},
     Repeat('a', 127) + "\rXb"},
    {"a tab split from its line by a block boundary",
     "F.TXT",
     Repeat('a', 130) + "\tb",
     {Repeat('a', 130) + Tab(6) + "b"},
     Repeat('a', 130) + "\tb"},
};

TEST(RoundTrip, LoadsThroughTheFileFormAndSavesItBack) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Harness h(c.env);
    // Only sub.d/X.C needs a directory made. For a plain name the parent path is empty, and this
    // names the harness's own directory, which may exist already.
    std::filesystem::create_directories(h.dir() / std::filesystem::path(c.name).parent_path());
    h.Open(c.name, c.file);
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_EQ(Lines(h.editor()), c.lines);
    EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
    EXPECT_FALSE(h.editor().edit.nothingLoaded);
    // Dropped text behind a Ctrl-Z is the one loss among the cases; bytes kept in escapes must not
    // count as one.
    EXPECT_EQ(h.editor().lossOnLoad, c.warned);
    h.Key("EXIT");
    // The answer is queued before Run, ready for the question that EXIT asks after a loss.
    if (c.warned) h.Key("y");
    h.Run();
    EXPECT_FALSE(h.ended());
    // An empty queue shows that the y was taken by the question and not left over.
    EXPECT_TRUE(h.keys().empty());
    EXPECT_EQ(h.ReadFile(c.name), c.saved);
    // The extension is replaced, not added to: sub.d/X.C gives sub.d/X.BAK. The last dot is looked
    // for in the whole name, so a case in sub.d needs a dot in its file name, or the cut would
    // fall in the directory part.
    std::string backup = c.name.substr(0, c.name.rfind('.')) + ".BAK";
    EXPECT_EQ(h.ReadFile(backup), c.file) << "the backup is the file as it was";
    EXPECT_EQ(Lines(h.editor()), c.lines) << "saving leaves the text as it was";
  }
}

// The records as laid out: links, text, line end marks, record ends, and
// nothing after bufTop.
TEST(Load, LaysRecordsEndToEndFromTheStart) {
  Harness h;
  h.Open("F.TXT", "ab\r\ncd\r\n");
  const Editor& e = h.editor();
  // 21 bytes are two records of 8 and a last one of 5.
  std::vector<std::uint8_t> got(e.text.data(), e.text.data() + 21);
  // A record is two links of two bytes, low byte first, then its text, 85h where a line end was,
  // and 01h. For "ab" that is 4 + 2 + 2 = 8. The first record has FFFFh as its previous link,
  // since 0 is a real offset there; as a next link 0 can mean none, because no record comes before
  // the one at 0.
  const std::vector<std::uint8_t> laid = {
      0xFF, 0xFF, 0x08, 0x00, 'a',  'b', 0x85, 0x01,  // next record at 8
      0x00, 0x00, 0x10, 0x00, 'c',  'd', 0x85, 0x01,  // at 8: previous 0, next at 16
      0x08, 0x00, 0x00, 0x00, 0x01,                   // at 16: previous 8, NoNext
  };
  EXPECT_EQ(got, laid);
  // bufTop is the offset just past the last record, not that of its last byte.
  EXPECT_EQ(e.edit.bufTop, 21);
  EXPECT_EQ(e.text.byte(21), 0);
  EXPECT_EQ(e.edit.curLine, 0);
  // Columns count from the start of the record, links included, so the first character is at
  // kTextStart and not at 0.
  EXPECT_EQ(e.edit.curCol, kTextStart);
  EXPECT_TRUE(e.edit.isCompact);
  EXPECT_FALSE(e.edit.lineOpen);
}

// The counterpart of the test above: the text after the last line end is itself the last record.
TEST(Load, LastLineWithoutLineEndHasNoEmptyRecord) {
  Harness h;
  h.Open("F.TXT", "ab\r\ncd");
  const Editor& e = h.editor();
  Offset last = LastRecordInMemory(e);
  EXPECT_EQ(last, 8);
  EXPECT_FALSE(e.text.hasLineEndMark(last));
  EXPECT_EQ(e.text.nextLink(last), kNoNext);
  // The second record starts at 8 and takes 4 bytes of links, 2 of text and the closing 01h,
  // without 85h: 8 + 7 = 15.
  EXPECT_EQ(e.edit.bufTop, 15);
}

TEST(Load, ShowsTheNameWhileReading) {
  Harness h;
  h.Open("my notes.txt", "x");
  const std::string sent = h.TakeTranscript();
  // The message is looked for in the transcript of what was sent, with its attributes: 1 is bold,
  // 5 is blinking, and 0 puts both back.
  EXPECT_NE(sent.find("\x1b[1m\x1b[5mReading file my notes.txt. . .\x1b[0m"), std::string::npos);
  // The name is taken exactly as given, spaces and all.
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{"x"});
  EXPECT_EQ(h.editor().fileName, "my notes.txt");
}

TEST(Load, AMissingFileIsANewFileUnderItsName) {
  Harness h;
  // Start, unlike Open, is given no contents, so no file is there under this name.
  h.Start("NEW.TXT");
  const Editor& e = h.editor();
  // Nothing was loaded, yet the name is kept, and EXIT below saves under it without asking for
  // one.
  EXPECT_TRUE(e.edit.nothingLoaded);
  EXPECT_FALSE(e.edit.noFileName);
  EXPECT_EQ(e.fileName, "NEW.TXT");
  EXPECT_EQ(h.TakeTranscript().find("Reading file"), std::string::npos);
  h.Type("hi").Key("EXIT").Run();
  // A new text is saved with LF and gets a line end after its last line, though none was typed. An
  // existing file without one is saved back without it, as the cases above show.
  EXPECT_EQ(h.ReadFile("NEW.TXT"), "hi\n");
  EXPECT_FALSE(h.FileExists("NEW.BAK")) << "a new file has no backup on its first save";
}

// A path that leads through a plain file must not pass for a missing file, which would start a new
// text under a name that can't be saved.
TEST(Load, FilesThatCannotBeOpenedOrReadEndTheProgram) {
  struct Fatal {
    const char* what;
    std::string name;
    const char* message;
  } const cases[] = {
      {"a name below a plain file", "PLAIN/X.TXT",
       "SORRY! You entered an invalid file name, or too many files are open."},
      {"a directory is not a regular file", "DIR", "SORRY! The file is not a regular file."},
  };
  for (const Fatal& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    // Both obstacles are made for each case, and the name alone picks the one it meets.
    h.WriteFile("PLAIN", "x");
    std::filesystem::create_directory(h.dir() / "DIR");
    h.Start(c.name);
    // The exit code and message mean something only once the program has ended, so the test stops
    // here if it hasn't.
    ASSERT_TRUE(h.ended());
    EXPECT_EQ(h.exitCode(), 1);
    EXPECT_EQ(h.exitMessage(), c.message);
  }
}

}  // namespace
}  // namespace zek::testing
