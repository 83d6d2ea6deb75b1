// Plain text files of every kind read into the line store's form and written
// back: without a warning the saved file is the file that was read, byte for
// byte, whatever the pieces it was read and written in; the files the store
// cannot hold raise their warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/form_support.h"
#include "text/store_escapes.h"

namespace zek::testing {
namespace {

using namespace std::string_literals;

constexpr auto kLf = LineEndForm::kLf;
constexpr auto kCrLf = LineEndForm::kCrLf;
constexpr auto kUtf8 = TextEncoding::kUtf8;
constexpr auto kEightBit = TextEncoding::kEightBit;

// One file and what loading it must give. Both parameterized tests take these rows, so a row added
// to the table is checked for its round trip and for the bytes of its stored stream.
struct Case {
  const char* what;
  // A std::string carries its length, so a NUL can be part of the file. A row with a NUL needs the
  // s suffix on its literal: without it "a\0b\n" would end after the a.
  std::string file;
  std::size_t tabWidth;
  // What the loader must find in the bytes: the line end, the encoding, and whether a Ctrl-Z
  // closed the text, which saving then writes again.
  FileForm form;
  // Compared as a whole, so a row that leaves this at 0 also fails on a warning nobody expected. A
  // nonzero value takes the row out of the byte comparison, since such a file cannot come back
  // whole.
  std::uint8_t warnings = 0;  // FormWarning bits
};

// GoogleTest finds this overload through the argument's namespace and names a failing parameter by
// its description instead of dumping the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// The enumerator's value must itself be the mask, because the result is compared directly with the
// bits the loader reports.
constexpr std::uint8_t Bit(FormWarning w) { return static_cast<std::uint8_t>(w); }

// 45 distinct Greek letters, characters outside DEC Multinational.
std::string GreekLetters(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const int cp = 0x391 + i;
    // The two-byte UTF-8 pattern, right for code points from 80h to 7FFh. The first one, 391h,
    // gives CEh 91h: the top five bits are 0Eh and the low six are 11h. A count that left this
    // range would need longer sequences.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// The first line end fixes the form, and what differs later stays in the text as characters:
// "a\r\nb\nc\r\n" is CR LF with a lone LF inside its second line. The first high byte fixes the
// encoding: after C3h A9h a later FFh is an invalid byte in UTF-8, while C3h before an x makes the
// text 8-bit. A Ctrl-Z closes an LF text only at the file's end, but a CR LF text wherever it
// follows the first line end. Literals are split where a hex digit follows a hex escape, which
// would otherwise swallow it.
const Case kCases[] = {
    // Line ends.
    {"an empty file", "", 8, {kLf, kUtf8, false}},
    {"LF after every line", "one\ntwo\n", 8, {kLf, kUtf8, false}},
    {"LF, no line end after the last line", "one\ntwo", 8, {kLf, kUtf8, false}},
    {"CR LF after every line", "one\r\ntwo\r\n", 8, {kCrLf, kUtf8, false}},
    {"CR LF, no line end after the last line", "one\r\ntwo", 8, {kCrLf, kUtf8, false}},
    {"only empty lines", "\n\n\n", 8, {kLf, kUtf8, false}},
    {"only empty CR LF lines", "\r\n\r\n", 8, {kCrLf, kUtf8, false}},
    {"no line end at all", "one line", 8, {kLf, kUtf8, false}},
    {"mixed: CR LF first, then a lone LF", "a\r\nb\nc\r\n", 8, {kCrLf, kUtf8, false}},
    {"mixed: LF first, then CR LF", "a\nb\r\nc\n", 8, {kLf, kUtf8, false}},
    {"a lone CR inside a line", "a\rb\n", 8, {kLf, kUtf8, false}},
    {"a lone CR in a CR LF text", "a\r\nb\rc\r\n", 8, {kCrLf, kUtf8, false}},
    {"a CR as the last byte", "a\nb\r", 8, {kLf, kUtf8, false}},
    {"only a CR", "\r", 8, {kLf, kUtf8, false}},
    {"CR CR LF", "a\r\r\nb", 8, {kCrLf, kUtf8, false}},
    {"LF CR", "a\n\rb\n", 8, {kLf, kUtf8, false}},
    // Tabs.
    {"a tab at the line start, width 8", "\tx\n\t\ty\n", 8, {kLf, kUtf8, false}},
    {"a tab at the line start, width 4", "\tx\n\t\ty\n", 4, {kLf, kUtf8, false}},
    {"tabs mid-line, width 8", "a\tb\tc\nabcdefg\th\nabcdefgh\ti\n", 8, {kLf, kUtf8, false}},
    {"tabs mid-line, width 4", "a\tb\tc\nabc\th\nabcd\ti\n", 4, {kLf, kUtf8, false}},
    {"a Makefile", "all: zek\n\tcc -o zek zek.c\n\t@echo done\t# ok\n", 8, {kLf, kUtf8, false}},
    {"tabs and spaces mixed", " \t  \t\t x \t\n", 4, {kLf, kUtf8, false}},
    // UTF-8.
    {"UTF-8 accents",
     "caf\xc3\xa9 na\xc3\xafve \xc3\x85ngstr\xc3\xb6m \xc5\x92uvre\n",
     8,
     {kLf, kUtf8, false}},
    {"curly quotes and an em dash",
     "\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x94 it\xe2\x80\x99s\n",
     8,
     {kLf, kUtf8, false}},
    {"euro signs",
     "\xe2\x82\xac"
     "5, 10 \xe2\x82\xac\r\n",
     8,
     {kCrLf, kUtf8, false}},
    {"emoji", "ok \xf0\x9f\x98\x80 \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd\n", 8, {kLf, kUtf8, false}},
    {"CJK", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n", 8, {kLf, kUtf8, false}},
    {"a combining accent", "e\xcc\x81\n", 8, {kLf, kUtf8, false}},
    {"no-break space and C1 controls as characters",
     "a\xc2\xa0"
     "b\xc2\x85"
     "c\xc2\x9f\n",
     8,
     {kLf, kUtf8, false}},
    {"a byte-order mark", "\xef\xbb\xbfhello\r\n", 8, {kCrLf, kUtf8, false}},
    {"invalid bytes inside UTF-8",
     "\xc3\xa9\xff x \xc3( \xe2\x82 \x80\xbf \xed\xa0\x80 \xf4\x90\x80\x80 \xc0\xaf\n",
     8,
     {kLf, kUtf8, false}},
    {"a UTF-8 character cut by the end of the file", "\xc3\xa9\xe2\x82", 8, {kLf, kUtf8, false}},
    // 8-bit text.
    {"Latin-1", "caf\xe9\nna\xefve \xc5ngstr\xf6m\n", 8, {kLf, kEightBit, false}},
    {"Latin-1 in CR LF", "\xe9t\xe9\r\n\xa0\xa4\xbf\r\n", 8, {kCrLf, kEightBit, false}},
    {"Windows quotes", "\x93quoted\x94 \x96 it\x92s\r\n", 8, {kCrLf, kEightBit, false}},
    {"a first high byte that begins a sequence which breaks",
     "\xc3x \xe9\n",
     8,
     {kLf, kEightBit, false}},
    {"8-bit after ASCII lines", "plain\nplain\nna\xefve\n", 8, {kLf, kEightBit, false}},
    // Controls.
    {"controls shown as symbols",
     "\x08\x0b\x0c\x1b\x04\x05\x06\x07\x0e\x19\x1c\x1f\x7f\n",
     8,
     {kLf, kUtf8, false}},
    {"the store's own bytes 01h to 03h",
     "a\x01"
     "b\x02"
     "c\x03"
     "d\n",
     8,
     {kLf, kUtf8, false}},
    {"the store's own bytes in CR LF", "\x01\x02\x03\r\n", 8, {kCrLf, kUtf8, false}},
    {"the store's own bytes before UTF-8", "\x02 \xc3\xa9\n", 8, {kLf, kUtf8, false}},
    {"the store's own bytes leave the encoding to a Latin-1 byte",
     "\x02 \xe9\n",
     8,
     {kLf, kEightBit, false}},
    {"lone LFs in CR LF text", "a\r\nb\nc\n\r\n", 8, {kCrLf, kUtf8, false}},
    // Ctrl-Z.
    {"a Ctrl-Z at the end of a CR LF text", "one\r\ntwo\r\n\x1a", 8, {kCrLf, kUtf8, true}},
    {"a Ctrl-Z after a last line without line end", "one\r\ntwo\x1a", 8, {kCrLf, kUtf8, true}},
    {"a Ctrl-Z at the end of an LF text", "one\ntwo\n\x1a", 8, {kLf, kUtf8, true}},
    {"only a Ctrl-Z", "\x1a", 8, {kLf, kUtf8, true}},
    {"a Ctrl-Z in the middle of an LF text",
     "a\x1a"
     "b\nc\n",
     8,
     {kLf, kUtf8, false}},
    {"a Ctrl-Z before the first line end",
     "a\x1a"
     "b\r\nc\r\n",
     8,
     {kCrLf, kUtf8, false}},
    {"two Ctrl-Z at the end of an LF text", "a\n\x1a\x1a", 8, {kLf, kUtf8, true}},
    {"a Ctrl-Z in the text leaves the encoding to the first high byte",
     "a\x1a\n\xe9\n",
     8,
     {kLf, kEightBit, false}},
    // The bytes the store keeps in its escapes.
    {"a NUL", "a\0b\n"s, 8, {kLf, kUtf8, false}},
    {"85h in 8-bit text", "\xe9 and\x85\n", 8, {kLf, kEightBit, false}},
    {"FFh in 8-bit text", "\xe9\xff\n", 8, {kLf, kEightBit, false}},
    {"01h in 8-bit text", "\xe9\x01\n", 8, {kLf, kEightBit, false}},
    {"C1h and FEh in 8-bit text", "\xe9\xc1\xfe\n", 8, {kLf, kEightBit, false}},
    {"a Ctrl-Z in the middle of 8-bit text", "\xe9\x1a\xe9\n", 8, {kLf, kEightBit, false}},
    {"Cyrillic with 85h in its bytes", "\xd1\x85\xd0\xbe\xd1\x80\n", 8, {kLf, kUtf8, false}},
    {"many characters", GreekLetters(45) + "\n", 8, {kLf, kUtf8, false}},
    {"text after the Ctrl-Z of a CR LF text",
     "a\r\n\x1a"
     "b\r\n",
     8,
     {kCrLf, kUtf8, true},
     Bit(FormWarning::kTextAfterCtrlZ)},
    {"a second Ctrl-Z after the end of a CR LF text",
     "a\r\n\x1a\x1a",
     8,
     {kCrLf, kUtf8, true},
     Bit(FormWarning::kTextAfterCtrlZ)},
};

// The pieces the files go in: whole, the loader's blocks, and cuts that fall
// inside every pair, UTF-8 character and line end.
const std::vector<std::vector<std::size_t>> kPieceSizes = {
    {}, {128}, {1}, {2, 3}, {0, 1, 5}, {7, 1, 1, 2},
};

// Empty because it only carries the Case; a test reads its row with GetParam().
class RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(RoundTrip, SavesBackWhatWasRead) {
  const Case& c = GetParam();
  // Six ways to read times six ways to write make 36 passes for each file, so a fault that shows
  // only when one particular cut meets another is still found. ASSERT stops at the first bad pass
  // rather than reporting the same file many times.
  for (const auto& loadPieces : kPieceSizes) {
    for (const auto& savePieces : kPieceSizes) {
      const Loaded loaded = LoadBytes(c.file, loadPieces);
      ASSERT_EQ(loaded.warnings.bits(), c.warnings) << c.what;
      ASSERT_EQ(loaded.form, c.form) << c.what;
      // The warnings and the form have been checked for this cut by now; only the comparison with
      // the original bytes is left out, as the stream no longer holds all of them.
      if (c.warnings != 0) continue;
      const std::string saved = SaveStream(loaded.stream, loaded.form, savePieces);
      // Compared as hex so that control bytes and invalid UTF-8 can be read in the failure
      // message.
      ASSERT_EQ(Hex(saved), Hex(c.file)) << c.what << "; stored " << Hex(loaded.stream);
    }
  }
}

// Walks the stream as a reader of it would, taking two-byte units whole, so that a byte with a
// special meaning is accepted only in its proper place.
TEST_P(RoundTrip, StoresNoForbiddenByte) {
  const Case& c = GetParam();
  const Loaded loaded = LoadBytes(c.file);
  // The stream's structural bytes: 85h 01h pairs and the final 1Ah.
  ASSERT_FALSE(loaded.stream.empty());
  ASSERT_EQ(loaded.stream.back(), '\x1a');
  // The closing 1Ah is cut off first, so any 1Ah met in the loop is an unescaped one from the
  // file. For an empty file nothing may be left to walk.
  const std::string text = loaded.stream.substr(0, loaded.stream.size() - 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed, and 85h would then be negative and never equal 0x85.
    const auto b = static_cast<std::uint8_t>(text[i]);
    // An 85h may stand here only as the first half of a pair. The file's own 85h, as in "\xe9
    // and\x85\n", must therefore have been stored in another way. Skipping the 01h keeps it from
    // failing the check for a stray 01h below.
    if (b == 0x85) {
      ASSERT_LT(i + 1, text.size()) << c.what;
      ASSERT_EQ(text[i + 1], '\x01') << c.what;
      ++i;
      continue;
    }
    // EXPECT rather than ASSERT from here on, so one run lists every stray byte of the stream with
    // its offset.
    EXPECT_NE(b, 0x00) << c.what << " at " << i;
    EXPECT_NE(b, 0x01) << c.what << " at " << i;
    EXPECT_NE(b, 0x03) << c.what << " at " << i;
    EXPECT_NE(b, 0x1A) << c.what << " at " << i;
    EXPECT_NE(b, 0x02) << c.what << " at " << i;
    EXPECT_NE(b, 0xFF) << c.what << " at " << i;
    // FEh opens an escape and the byte after it says which byte is meant, so an FEh of the file's
    // own has to be escaped too. The code must be one that EscapedByte knows, and it is skipped
    // because it is not text.
    if (b == 0xFE) {
      // The escape, with its code.
      ASSERT_LT(i + 1, text.size()) << c.what;
      EXPECT_TRUE(EscapedByte(static_cast<std::uint8_t>(text[i + 1]))) << c.what << " at " << i;
      ++i;
    }
  }
}

// The prefix names this suite Files/RoundTrip, which keeps it apart from the plain TEST cases
// below that also use the name RoundTrip.
INSTANTIATE_TEST_SUITE_P(Files, RoundTrip, ::testing::ValuesIn(kCases));

// Covers what the table's rows skip: the exact bytes a save gives after a warning. The Ctrl-Z
// itself is written back, being part of the form; only what followed it is gone.
TEST(RoundTrip, WarnedFilesSaveWhatTheStoreHolds) {
  struct Warned {
    const char* what;
    std::string file;
    std::string saved;
  };
  const Warned kWarned[] = {
      {"what follows the Ctrl-Z is dropped",
       "a\r\n\x1a"
       "b\r\n",
       "a\r\n\x1a"},
  };
  for (const auto& w : kWarned) {
    const Loaded loaded = LoadBytes(w.file);
    EXPECT_TRUE(loaded.warnings.any()) << w.what;
    EXPECT_EQ(Hex(SaveStream(loaded.stream, loaded.form)), Hex(w.saved)) << w.what;
  }
}

// The default passed in is CR LF with a closing Ctrl-Z. With no line end to go by, "one line"
// takes the CR LF, but whether there is a Ctrl-Z is still read from the file.
TEST(RoundTrip, AFileWithoutLineEndsTakesTheDefaultForm) {
  const Loaded loaded = LoadBytes("one line", {}, DefaultForm(true));
  // The line end of a new text, but the file's own (absent) Ctrl-Z.
  EXPECT_EQ(loaded.form, (FileForm{kCrLf, kUtf8, false}));
  // Taking on CR LF must not add a line end or a 1Ah to a file that had neither.
  EXPECT_EQ(SaveStream(loaded.stream, loaded.form), "one line");
  // A single LF in the file is enough to overrule the CR LF default.
  const Loaded lf = LoadBytes("a\nb", {}, DefaultForm(true));
  EXPECT_EQ(lf.form.lineEnd, kLf);
}

}  // namespace
}  // namespace zek::testing
