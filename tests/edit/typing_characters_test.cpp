// Typing characters of every script: a UTF-8 text takes each as its UTF-8
// bytes in the stored form, overwrite replaces one whole character, a
// zero-width character joins the one before it; an 8-bit text takes only
// what DEC Multinational holds. The screen, drawn key by key, equals a fresh
// redisplay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/redisplay.h"
#include "display/status_line.h"
#include "edit/open_line.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/text_builder.h"
#include "text/line_store.h"
#include "text/store_escapes.h"

namespace zek::testing {
namespace {

// The characters the cases type, by name.
const std::string kZhe = "\xd0\xb6";               // ж, two bytes
const std::string kMiddle = "\xe4\xb8\xad";        // 中, three bytes, two columns
const std::string kAcute = "\xcc\x81";             // U+0301, combining, no column
const std::string kGrin = "\xf0\x9f\x98\x80";      // 😀, four bytes, two columns
const std::string kEAcute = "\xc3\xa9";            // é, which DEC Multinational holds
const std::string kKha = "\xd1\x85";               // х, whose second byte is 85h
const std::string kGermanSharpS = "\xe1\xba\x9e";  // ẞ, which DEC lacks

struct CharCase {
  const char* what;
  TextEncoding encoding;
  std::string line;  // the text's own bytes
  int col;           // where the cursor starts, a byte of the line from 1
  bool insert;
  std::string typed;  // UTF-8, as the keyboard sends it (Harness::TypeText)
  std::string after;  // the line's own bytes afterwards
  int colAfter;       // the cursor's byte afterwards
  int bells;
};

constexpr TextEncoding kUtf8 = TextEncoding::kUtf8;
constexpr TextEncoding kEightBit = TextEncoding::kEightBit;

const CharCase kCharCases[] = {
    {"insert ж", kUtf8, "ab", 2, true, kZhe, "a" + kZhe + "b", 4, 0},
    {"insert a wide 中", kUtf8, "ab", 2, true, kMiddle, "a" + kMiddle + "b", 5, 0},
    {"insert e and a combining acute", kUtf8, "ab", 2, true, "e" + kAcute, "ae" + kAcute + "b", 5,
     0},
    {"insert an emoji", kUtf8, "ab", 3, true, kGrin, "ab" + kGrin, 7, 0},
    {"insert é from its DEC key as UTF-8", kUtf8, "ab", 2, true, kEAcute, "a" + kEAcute + "b", 4,
     0},
    {"insert х, whose 85h the store escapes", kUtf8, "ab", 2, true, kKha, "a" + kKha + "b", 4, 0},
    {"overwrite an ASCII letter with ж", kUtf8, "abc", 2, false, kZhe, "a" + kZhe + "c", 4, 0},
    {"overwrite ж with an ASCII letter", kUtf8, "a" + kZhe + "c", 2, false, "x", "axc", 3, 0},
    {"overwrite ж with 中", kUtf8, "a" + kZhe + "c", 2, false, kMiddle, "a" + kMiddle + "c", 5, 0},
    {"overwrite 中 with an emoji", kUtf8, "a" + kMiddle + "c", 2, false, kGrin, "a" + kGrin + "c",
     6, 0},
    {"overwrite an emoji with ж", kUtf8, "a" + kGrin + "c", 2, false, kZhe, "a" + kZhe + "c", 4, 0},
    {"overwrite a tab with ж", kUtf8, "a\tb", 2, false, kZhe, "a" + kZhe + "b", 4, 0},
    {"overwrite a letter and its mark whole", kUtf8, "ae" + kAcute + "c", 2, false, "x", "axc", 3,
     0},
    {"overwrite: a combining mark joins the letter before", kUtf8, "abc", 2, false, kAcute,
     "a" + kAcute + "bc", 4, 0},
    {"overwrite at the end of the line appends", kUtf8, "ab", 3, false, kGrin, "ab" + kGrin, 7, 0},
    {"overwrite several in a row", kUtf8, "abcd", 1, false, kZhe + kMiddle + "x",
     kZhe + kMiddle + "xd", 7, 0},
    // A character typed before a combining mark takes it: the cursor goes
    // past the mark, never inside the character they make.
    {"insert a letter before a combining mark", kUtf8, kAcute + "x", 1, true, "e",
     "e" + kAcute + "x", 4, 0},
    {"insert ж before two combining marks", kUtf8, "a" + kAcute + kAcute, 2, true, kZhe,
     "a" + kZhe + kAcute + kAcute + "", 8, 0},
    {"overwrite a control before a combining mark", kUtf8, "R\f" + kAcute + "/", 2, false, "_",
     "R_" + kAcute + "/", 5, 0},
    // TAB's spaces are typed characters too: each replaces a whole one in
    // overwrite mode, and the last takes a combining mark after it.
    {"overwrite: TAB's spaces replace a character of several bytes whole", kUtf8,
     "a" + kZhe + "bcdefghij", 2, false, "\t", "a       hij", 9, 0},
    {"overwrite: TAB's spaces replace a letter and its mark whole", kUtf8,
     "abcde-Ky" + kAcute + "x", 6, false, "\t", "abcde   x", 9, 0},
    {"insert: TAB's last space takes the combining mark after it", kUtf8, "abcde" + kAcute + "x", 6,
     true, "\t", "abcde   " + kAcute + "x", 11, 0},
    {"8-bit: é goes in as its DEC byte", kEightBit, "ab", 2, true, kEAcute,
     "a\xe9"
     "b",
     3, 0},
    {"8-bit: overwrite with é", kEightBit, "abc", 2, false, kEAcute,
     "a\xe9"
     "c",
     3, 0},
    {"8-bit: ж is refused", kEightBit, "ab", 2, true, kZhe, "ab", 2, 1},
    {"8-bit: ẞ is refused in overwrite", kEightBit, "ab", 1, false, kGermanSharpS, "ab", 1, 1},
};

TEST(TypingCharacters, Cases) {
  for (const CharCase& c : kCharCases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.Start();
    Editor& e = h.editor();
    e.form.encoding = c.encoding;
    if (!c.insert) ToggleInsertMode(e, e);
    ShowText(e, {EscapeForStore(c.line)}, {1, c.col, 1});
    h.TakeTranscript();
    h.TypeText(c.typed).Run();
    EXPECT_EQ(Bells(h.TakeTranscript()), c.bells);
    EXPECT_EQ(e.edit.curCol - 3, c.colAfter);
    // Closed as any function key would close it, the screen as it stands.
    if (e.edit.lineOpen) CloseLine(e, e);
    const std::vector<std::string> lines = Lines(e);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], EscapeForStore(c.after));
    auto chain = CheckChain(e);
    EXPECT_FALSE(chain) << *chain;
    auto screen = TextAreaMismatch(e);
    EXPECT_FALSE(screen) << *screen;
  }
}

// A mark after the cursor stays on its character when overwrite makes the
// line longer or shorter; the record offset of the line's byte c (from 1)
// is c + 3.
TEST(TypingCharacters, OverwriteKeepsTheBlockMarksOnTheirCharacters) {
  struct MarkCase {
    const char* what;
    std::string line;
    std::string typed;
    std::string after;
    int beginCol, endCol;  // the d and the line's end
    int beginColAfter, endColAfter;
  } const cases[] = {
      {"longer", "a" + kZhe + "cd", kGrin, "a" + kGrin + "cd", 5, 6, 7, 8},
      {"shorter", "a" + kGrin + "cd", kZhe, "a" + kZhe + "cd", 7, 8, 5, 6},
      {"a mark inside the replaced character goes to its end", "a" + kGrin + "cd", "x", "axcd", 3,
       8, 3, 5},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.Start();
    Editor& e = h.editor();
    ToggleInsertMode(e, e);
    ShowText(e, {c.line}, {1, 2, 1});
    BlockMarks& b = e.block;
    b.blockBeginLine = b.blockEndLine = e.edit.curLine;
    b.blockBeginCol = static_cast<Offset>(3 + c.beginCol);
    b.blockEndCol = static_cast<Offset>(3 + c.endCol);
    b.blockBegun = b.blockEnded = true;
    h.TypeText(c.typed).Run();
    CloseLine(e, e);
    EXPECT_EQ(Lines(e)[0], c.after);
    EXPECT_EQ(b.blockBeginCol, 3 + c.beginColAfter);
    EXPECT_EQ(b.blockEndCol, 3 + c.endColAfter);
  }
}

// A character whose keys are cut short (a macro file that ends inside one)
// is refused, and the key that came instead is not lost.
TEST(TypingCharacters, ACutCharacterIsRefusedAndTheNextKeyKept) {
  Harness h;
  h.Start();
  h.TakeTranscript();
  h.Code(KeyCode::Utf8Byte(0xD0)).Key("x").Run();
  EXPECT_EQ(Bells(h.TakeTranscript()), 1);
  CloseLine(h.editor(), h.editor());
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{"x"});
  // A byte that continues a character without its lead is no key at all.
  h.Code(KeyCode::Utf8Byte(0xB6)).Key("y").Run();
  CloseLine(h.editor(), h.editor());
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{"xy"});
}

TEST(TypingCharacters, TheSavedFileHoldsTheTypedCharactersByteForByte) {
  struct Saved {
    const char* what;
    bool insert;
    std::string start;
    std::string typed;
    std::string file;
  } const cases[] = {
      {"insert", true, "ab\n", kZhe + kMiddle + "e" + kAcute + kGrin,
       kZhe + kMiddle + "e" + kAcute + kGrin + "ab\n"},
      // The combining mark joins the "e" typed before it and replaces nothing.
      {"overwrite", false, "abcdef\n", kZhe + kMiddle + "e" + kAcute + kGrin,
       kZhe + kMiddle + "e" + kAcute + kGrin + "ef\n"},
  };
  for (const Saved& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.Open("S.TXT", c.start);
    if (!c.insert) h.Key("INSERT");
    h.TypeText(c.typed).Key("EXIT").Run();
    EXPECT_EQ(h.ReadFile("S.TXT"), c.file);
  }
}

}  // namespace
}  // namespace zek::testing
