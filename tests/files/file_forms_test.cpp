// Files of every plain kind opened in the editor and written back by EXIT:
// untouched, the saved file is the file that was read, byte for byte;
// edited on one line, only that line differs. A file the store cannot hold
// says so when it opens and its save asks first; a new text takes the form
// of new texts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/records.h"
#include "text/file_form.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

using namespace std::string_literals;

struct Fixture {
  const char* what;
  std::string name;  // F.C for tab stops every 4 columns
  std::string file;
  const char* lineEnd;  // the text's line end, as the first line end has it
};

const Fixture kFixtures[] = {
    {"LF with a final line end", "F.TXT", "one\ntwo\nthree\nfour\n", "\n"},
    {"LF without a final line end", "F.TXT", "one\ntwo\nthree", "\n"},
    {"CR LF with a final line end", "F.TXT", "one\r\ntwo\r\nthree\r\n", "\r\n"},
    {"CR LF without a final line end", "F.TXT", "one\r\ntwo\r\nthree", "\r\n"},
    {"mixed, CR LF first: a lone LF is a character", "F.TXT", "a\r\nb\nc\r\nd\r\n", "\r\n"},
    {"mixed, LF first: a CR before an LF is a character", "F.TXT", "a\nb\r\nc\nd\n", "\n"},
    {"a lone CR", "F.TXT", "a\rb\nc\nd\re\n", "\n"},
    {"tabs at line starts, width 8", "F.TXT", "\tone\n\t\ttwo\n\tthree\n", "\n"},
    {"tabs at line starts, width 4", "F.C", "\tone\n\t\ttwo\n\tthree\n", "\n"},
    {"tabs mid-line, width 8", "F.TXT", "a\tb\nabcdefg\th\nab\tc\td\n", "\n"},
    {"tabs mid-line, width 4", "F.C", "a\tb\nabc\th\nab\tc\td\n", "\n"},
    {"UTF-8 accents", "F.TXT", "caf\u00e9\nna\u00efve\n\u00c5ngstr\u00f6m \u0153uvre\n", "\n"},
    {"curly quotes and em dashes", "F.TXT",
     "\u201cquoted\u201d\nit\u2019s \u2014 so\n\u2018x\u2019 \u2014 y\n", "\n"},
    {"euro signs", "F.TXT", "\u20ac5\r\n10 \u20ac\r\n\u20ac\u20ac\u20ac\r\n", "\r\n"},
    {"emoji", "F.TXT", "ok \U0001F600\n\U0001F44D\U0001F3FD fine\n\U0001F389 party \U0001F600\n",
     "\n"},
    {"Latin-1", "F.TXT", "caf\xe9\nna\xefve\n\xc5ngstr\xf6m\n", "\n"},
    {"control characters", "F.TXT", "\x08\x0b\x0c\x1b\n\x04\x07\x7f\n\x01\x02\x03 x\n", "\n"},
    {"a Ctrl-Z at the end of a CR LF text", "F.TXT", "one\r\ntwo\r\nthree\r\n\x1a", "\r\n"},
    {"a Ctrl-Z at the end of an LF text", "F.TXT", "one\ntwo\nthree\n\x1a", "\n"},
    {"a Ctrl-Z in the middle of an LF text", "F.TXT",
     "a\x1a b\nc\nd\x1a"
     "e\n",
     "\n"},
    {"an empty file", "F.TXT", "", "\n"},
    {"only a Ctrl-Z", "F.TXT", "\x1a", "\n"},
};

std::string BackupOf(const std::string& name) { return name.substr(0, name.find('.')) + ".BAK"; }

// Where line `line` (from 1) begins in the file, npos when it has fewer.
std::size_t LineStart(const std::string& file, const std::string& lineEnd, int line) {
  std::size_t at = 0;
  for (int n = 1; n < line; ++n) {
    at = file.find(lineEnd, at);
    if (at == std::string::npos) return at;
    at += lineEnd.size();
  }
  return at;
}

// The file with `word` typed at the start of line `line`.
std::string TypedAt(std::string file, const std::string& lineEnd, int line,
                    const std::string& word) {
  return file.insert(LineStart(file, lineEnd, line), word);
}

TEST(FileForms, AnUntouchedFileSavesByteForByte) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.what);
    Harness h;
    h.Open(f.name, f.file);
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_FALSE(h.editor().lossOnLoad);
    EXPECT_EQ(h.editor().form.lineEnd,
              std::string(f.lineEnd) == "\n" ? LineEndForm::kLf : LineEndForm::kCrLf);
    EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
    h.Key("EXIT").Run();
    ASSERT_FALSE(h.ended());
    EXPECT_TRUE(h.keys().empty()) << "no question was asked";
    EXPECT_EQ(h.ReadFile(f.name), f.file);
    EXPECT_EQ(h.ReadFile(BackupOf(f.name)), f.file);
  }
}

TEST(FileForms, AnEditChangesOnlyItsLine) {
  for (const Fixture& f : kFixtures) {
    if (LineStart(f.file, f.lineEnd, 3) == std::string::npos) continue;
    SCOPED_TRACE(f.what);
    Harness h;
    h.Open(f.name, f.file);
    h.Keys({"DOWN", "DOWN"}).Type("word ").Key("EXIT").Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_EQ(h.editor().edit.lineNumber, 3);
    EXPECT_EQ(h.ReadFile(f.name), TypedAt(f.file, f.lineEnd, 3, "word "));
  }
}

// An LF text of UTF-8 lines with tabs, larger than the window: the numbered
// lines say where an edit went.
std::string LargeUtf8File(int lines) {
  std::string file;
  for (int n = 1; n <= lines; ++n) {
    file += "line " + std::to_string(n) + "\tcaf\u00e9 \u20ac" + std::to_string(n % 97) +
            " \u201cq\u201d\t\U0001F600 " + std::string(static_cast<std::size_t>(n % 50), 'x') +
            "\n";
  }
  return file;
}

// The edit lands in memory before the after file, at the window's far end,
// or past the first window, where the text before it has gone to the before
// file; saving joins the pieces at their seams without a byte lost or added.
TEST(FileForms, AnEditInALargeFileChangesOnlyItsLineOnEitherSideOfASeam) {
  constexpr int kLines = 8000;
  const std::string file = LargeUtf8File(kLines);
  struct Edit {
    const char* what;
    int line;
    bool textBefore;  // the before file holds text once the cursor is there
  } const edits[] = {
      {"near the start, in the first window", 3, false},
      {"past the first window", 3000, true},
      {"the last line", kLines, true},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    Harness h;
    h.Open("BIG.TXT", file);
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_FALSE(h.editor().lossOnLoad);
    ASSERT_EQ(h.editor().text.nextLink(LastRecordInMemory(h.editor())), kNextPagedOut);
    h.Key("RESUME").Type(std::to_string(edit.line)).Key("RETURN").Type("word ").Run();
    ASSERT_EQ(h.editor().edit.lineNumber, edit.line);
    const Editor& e = h.editor();
    EXPECT_EQ(e.text.prevLink(FirstRecordInMemory(e)) == kPrevPagedOut, edit.textBefore);
    h.Key("EXIT").Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_TRUE(h.ReadFile("BIG.TXT") == TypedAt(file, "\n", edit.line, "word "));
    // From the top again: saved from the other side of the seams.
    h.Keys({"SHIFT PREV SCREEN", "EXIT"}).Run();
    EXPECT_TRUE(h.ReadFile("BIG.TXT") == TypedAt(file, "\n", edit.line, "word "));
  }
}

constexpr char kOpenWarning[] =
    "WARNING: This file holds bytes the editor cannot keep; saving changes them.";
constexpr char kSaveQuestion[] =
    "\x1b[1mWARNING:\x1b[0m Saving changes bytes the editor could not keep. Save anyway? ";

// The one thing the store does not keep, the text after the Ctrl-Z that
// ends a CR LF text: the warning on the first screen, the question before
// the save; Yes saves what the store holds, No keeps the file as it was.
TEST(FileForms, BytesTheStoreCannotKeepWarnOnOpeningAndTheSaveAsks) {
  struct Warned {
    const char* what;
    std::string file;
    std::string saved;  // after Yes
  } const cases[] = {
      {"text after the Ctrl-Z of a CR LF text", "a\r\n\x1azz\r\n", "a\r\n\x1a"},
  };
  for (const Warned& c : cases) {
    for (const char* answer : {"n", "y"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + answer);
      Harness h;
      h.Open("F.TXT", c.file);
      ASSERT_FALSE(h.ended()) << h.exitMessage();
      EXPECT_TRUE(h.editor().lossOnLoad);
      EXPECT_EQ(h.RowTrimmed(24), kOpenWarning) << "on the first screen";
      h.Key("DOWN").Run();
      EXPECT_EQ(h.RowTrimmed(24).find("WARNING"), std::string::npos) << "gone after a key";
      EXPECT_NE(h.RowTrimmed(24).find("File: F.TXT"), std::string::npos) << h.RowTrimmed(24);
      EXPECT_NE(h.RowTrimmed(24).find("Line: 2"), std::string::npos) << h.RowTrimmed(24);
      h.TakeTranscript();
      h.Keys({"EXIT", answer}).Run();
      ASSERT_FALSE(h.ended());
      EXPECT_TRUE(h.keys().empty());
      EXPECT_NE(h.TakeTranscript().find(kSaveQuestion), std::string::npos);
      const bool yes = answer[0] == 'y';
      EXPECT_EQ(h.ReadFile("F.TXT"), yes ? c.saved : c.file);
      EXPECT_EQ(h.FileExists("F.BAK"), yes);
      EXPECT_EQ(h.editor().lossOnLoad, !yes);
      if (yes) {
        // The file now holds what the text holds: the next save asks nothing.
        h.Key("EXIT").Run();
        EXPECT_TRUE(h.keys().empty());
        EXPECT_EQ(h.ReadFile("F.TXT"), c.saved);
        EXPECT_EQ(h.ReadFile("F.BAK"), c.saved);
      }
    }
  }
}

// Every other byte is kept: no warning, and the save asks nothing and gives
// the file back.
TEST(FileForms, AFileTheStoreHoldsWholeShowsNoWarning) {
  const std::string kFiles[] = {
      "caf\u00e9\n\tx\n",
      "one\0two\n\0\n"s,
      "caf\xe9\x85\xff\xc1\xfe\n",
      "\xd1\x85\x01\x02\x03\x1a\xfe\xff\n",
  };
  for (const std::string& file : kFiles) {
    Harness h;
    h.Open("F.TXT", file);
    EXPECT_FALSE(h.editor().lossOnLoad);
    EXPECT_EQ(h.RowTrimmed(24).find("WARNING"), std::string::npos) << h.RowTrimmed(24);
    EXPECT_NE(h.RowTrimmed(24).find("File: F.TXT"), std::string::npos) << h.RowTrimmed(24);
    h.Keys({"DOWN", "UP"}).Key("EXIT").Run();
    EXPECT_TRUE(h.keys().empty());
    EXPECT_EQ(h.ReadFile("F.TXT"), file);
  }
}

// A text begun empty takes the form of new texts: LF, UTF-8, no Ctrl-Z and
// a line end after the last line, or CR LF and a final Ctrl-Z where ZEKEOL
// asks for it. (Typed characters beyond ASCII are saved byte for byte in
// tests/edit/typing_characters_test.cpp.)
TEST(FileForms, ANewTextTakesTheFormOfNewTexts) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::string saved;
  } const cases[] = {
      {"no ZEKEOL", {}, "cafe\nx\n"},
      {"ZEKEOL=CRLF", {{"ZEKEOL", "CRLF"}}, "cafe\r\nx\x1a"},
      {"ZEKEOL=crlf", {{"ZEKEOL", "crlf"}}, "cafe\r\nx\x1a"},
      {"ZEKEOL=LF", {{"ZEKEOL", "LF"}}, "cafe\nx\n"},
      {"ZEKEOL of something else", {{"ZEKEOL", "unix"}}, "cafe\nx\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h(c.env);
    h.Start("NEW.TXT");
    EXPECT_TRUE(h.editor().edit.nothingLoaded);
    h.Type("cafe").Key("RETURN").Type("x").Key("EXIT").Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_EQ(h.ReadFile("NEW.TXT"), c.saved);
  }
}

// ZEKEOL speaks for new texts only: a loaded file keeps its own form.
TEST(FileForms, ALoadedFileKeepsItsFormWhateverZekeolSays) {
  for (const char* file : {"a\nb\n", "a\r\nb\r\n", "a\nb"}) {
    SCOPED_TRACE(file);
    Harness h(std::map<std::string, std::string>{{"ZEKEOL", "CRLF"}});
    h.Open("F.TXT", file);
    h.Keys({"DOWN", "SHIFT RIGHT"}).Type("!").Key("EXIT").Run();
    std::string expected = file;
    expected.insert(expected.find('b') + 1, "!");
    EXPECT_EQ(h.ReadFile("F.TXT"), expected);
  }
}

TEST(FileForms, NoNameTakesTheFormOfNewTexts) {
  for (const bool crlf : {false, true}) {
    Harness h(crlf ? std::map<std::string, std::string>{{"ZEKEOL", "C"}}
                   : std::map<std::string, std::string>{});
    h.Start();
    EXPECT_EQ(h.editor().form, DefaultForm(crlf));
  }
}

}  // namespace
}  // namespace zek::testing
