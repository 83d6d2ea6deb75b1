// What the load converter stores for each kind of byte, and that its state
// carries across pieces and across a change of sink, as the loader hands
// over from memory to the after file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/form_support.h"

namespace zek::testing {
namespace {

using namespace std::string_literals;

// One file and the stream it must load to. The strings are std::string rather than const char* so
// that a case can hold a NUL; such a case also needs the s suffix, or the literal would end at the
// NUL.
struct StoredCase {
  const char* what;
  std::string file;
  std::string stored;  // the text stream: 85h 01h at line ends, 1Ah at the end
};

// gtest finds this by argument lookup and prints the case's description with it when a test fails;
// otherwise it would dump the struct's raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.what; }

// Bytes the stream uses itself are stored as FEh and a character: 00h as FEh @, 01h as FEh A, FFh
// as FEh D. 85h becomes the single byte C1h, so a real C1h needs an escape too, FEh N. Literals
// are split where a hex escape would otherwise take in the next letter: "\x01b" is not 01h and
// then b.
const StoredCase kStoredCases[] = {
    {"a tab is one byte", "a\tb", "a\tb\x1a"},
    {"a tab at a stop too", "\tx", "\tx\x1a"},
    {"two tabs", "\t\t", "\t\t\x1a"},
    {"a tab after a UTF-8 character", "\xe2\x82\xac\tx", "\xe2\x82\xac\tx\x1a"},
    {"LF lines", "a\nb\n",
     "a\x85\x01"
     "b\x85\x01\x1a"},
    {"CR LF lines", "a\r\nb",
     "a\x85\x01"
     "b\x1a"},
    {"a CR in an LF text is a character", "a\nb\r\n",
     "a\x85\x01"
     "b\r\x85\x01\x1a"},
    {"a lone LF in a CR LF text is a character", "a\r\nb\nc",
     "a\x85\x01"
     "b\nc\x1a"},
    {"a lone CR before the first line end", "a\rb", "a\rb\x1a"},
    {"a UTF-8 text is its own bytes", "\xc3\xa9\xc5\x93\xe2\x82\xac",
     "\xc3\xa9\xc5\x93\xe2\x82\xac\x1a"},
    {"85h inside a UTF-8 character is C1h", "\xd1\x85", "\xd1\xc1\x1a"},
    {"an invalid byte of a UTF-8 text is kept", "\xc3\xa9\xff\xc0",
     "\xc3\xa9\xfe"
     "D\xc0\x1a"},
    {"a broken sequence is kept", "\xc3\xa9\xe2\x82x", "\xc3\xa9\xe2\x82x\x1a"},
    {"the store's own bytes take escapes", "\x01\x02\x03",
     "\xfe"
     "A\xfe"
     "B\xfe"
     "C\x1a"},
    {"the escape and C1h take escapes", "\xfe\xc1",
     "\xfe"
     "E\xfe"
     "N\x1a"},
    {"8-bit bytes are themselves", "\xe9x\x80\x9f", "\xe9x\x80\x9f\x1a"},
    {"85h and FFh of 8-bit text are kept", "\xe9\x85\xff",
     "\xe9\xc1\xfe"
     "D\x1a"},
    {"a NUL is kept", "a\0b"s, "a\xfe@b\x1a"},
    {"controls are themselves", "\x08\x0c\x1b\x7f", "\x08\x0c\x1b\x7f\x1a"},
    {"a final Ctrl-Z is not stored", "a\n\x1a", "a\x85\x01\x1a"},
    {"a Ctrl-Z inside an LF text is kept",
     "a\x1a"
     "b",
     "a\xfeZ"
     "b\x1a"},
    {"a CR LF text ends at its Ctrl-Z",
     "a\r\nb\x1a"
     "c",
     "a\x85\x01"
     "b\x1a"},
    {"an empty file", "", "\x1a"},
};

class Stored : public ::testing::TestWithParam<StoredCase> {};

TEST_P(Stored, Bytes) {
  const StoredCase& c = GetParam();
  // Hex on both sides keeps control bytes and broken UTF-8 readable in a failure message.
  EXPECT_EQ(Hex(LoadBytes(c.file).stream), Hex(c.stored)) << c.what;
  // Byte by byte the same.
  EXPECT_EQ(Hex(LoadBytes(c.file, {1}).stream), Hex(c.stored)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(LoadConvert, Stored, ::testing::ValuesIn(kStoredCases));

// A sink that says which of two it was, as records and the after file are.
class TaggedSink : public LoadSink {
 public:
  // Both sinks append to the same log, so it shows the order of events across them as well as
  // which sink got each. The log must outlive the sinks.
  TaggedSink(std::string& log, char tag) : log_(log), tag_(tag) {}
  // Each event adds two characters, the tag and then the byte or a sign for the event. A text byte
  // $ or . would look like a line end or the end, so the cases leave these out of their text.
  void Text(std::uint8_t stored) override { log_ += {tag_, static_cast<char>(stored)}; }
  void LineEnd() override { log_ += {tag_, '$'}; }
  void End() override { log_ += {tag_, '.'}; }

 private:
  std::string& log_;
  char tag_;
};

// A byte whose meaning depends on the next one is held back by the converter, not written to the
// sink of the piece it came in.
TEST(LoadConvert, WhatAPieceLeavesOpenGoesToTheNextSink) {
  struct Case {
    const char* what;
    std::string memory, remainder;
    std::string log;
  };
  // For "a\r" and then "\nb", the first sink gets only Ma. The CR waits, joins the LF as R$ in the
  // second sink, and Rb and R. follow.
  const Case kCases[] = {
      {"a CR LF cut at the hand-over ends the line once", "a\r", "\nb",
       "Ma"
       "R$"
       "Rb"
       "R."},
      {"a lone CR cut at the hand-over is a character", "a\r", "b",
       "Ma"
       "R\r"
       "Rb"
       "R."},
      {"a UTF-8 character cut at the hand-over", "\xc3", "\xa9",
       "R\xc3"
       "R\xa9"
       "R."},
      {"a Ctrl-Z cut at the hand-over is text", "a\x1a", "b",
       "Ma"
       "R\xfe"
       "RZ"
       "Rb"
       "R."},
      {"a Ctrl-Z at the very end is not", "a\x1a", "",
       "Ma"
       "R."},
      {"a tab is one byte after a hand-over too", "abc", "\tx",
       "Ma"
       "Mb"
       "Mc"
       "R\t"
       "Rx"
       "R."},
  };
  for (const auto& c : kCases) {
    LoadConverter convert(DefaultForm(false));
    std::string log;
    TaggedSink memory(log, 'M');
    TaggedSink remainder(log, 'R');
    // No Finish between the two pieces: it would settle the byte still open as if the text ended
    // there.
    convert.Feed(Bytes(c.memory), memory);
    convert.Feed(Bytes(c.remainder), remainder);
    convert.Finish(remainder);
    EXPECT_EQ(Hex(log), Hex(c.log)) << c.what;
  }
}

TEST(LoadConvert, EveryCutGivesTheSameText) {
  // The first line end is CR LF, so the text stops at the first Ctrl-Z, at offset 20. A cut at 21
  // parts it from the z behind it, and the result must still match.
  const std::string file =
      "a\tb\r\n\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\r\n\rx\ny\x1a"
      "z\t\xc3(\r\n\x1a";
  const Loaded whole = LoadBytes(file);
  // The bound is inclusive: cut 0 makes the first piece empty and cut file.size() the second, and
  // neither may change anything.
  for (std::size_t cut = 0; cut <= file.size(); ++cut) {
    LoadConverter convert(DefaultForm(false));
    StreamSink sink;
    convert.Feed(Bytes(file).first(cut), sink);
    convert.Feed(Bytes(file).subspan(cut), sink);
    convert.Finish(sink);
    EXPECT_EQ(Hex(sink.stream), Hex(whole.stream)) << "cut at " << cut;
    EXPECT_EQ(convert.form(), whole.form) << "cut at " << cut;
    EXPECT_EQ(convert.warnings().bits(), whole.warnings.bits()) << "cut at " << cut;
  }
}

TEST(LoadConvert, FinishEndsTheTextOnce) {
  LoadConverter convert(DefaultForm(false));
  StreamSink sink;
  convert.Feed(Bytes("ab"), sink);
  convert.Finish(sink);
  convert.Finish(sink);
  convert.Feed(Bytes("cd"), sink);  // nothing after the end
  EXPECT_EQ(sink.stream, "ab\x1a");
  EXPECT_EQ(sink.ends, 1);
}

// Line end and encoding are settled independently, and later bytes of the same kind don't change
// them.
TEST(LoadConvert, TheFormIsDecidedByTheFirstOfEachKind) {
  struct Case {
    const char* what;
    std::string file;
    FileForm form;
  };
  // E9h would need a continuation byte, but C3h is none, so that text is 8-bit although a valid
  // C3h A9h follows. E2h 82h lacks its third byte, which only the end of the file can show.
  const Case kCases[] = {
      {"the first line end is CR LF",
       "a\r\nb\nc\n",
       {LineEndForm::kCrLf, TextEncoding::kUtf8, false}},
      {"the first line end is LF", "a\rb\nc\r\n", {LineEndForm::kLf, TextEncoding::kUtf8, false}},
      {"the first high byte begins a character",
       "\xc3\xa9\xe9\n",
       {LineEndForm::kLf, TextEncoding::kUtf8, false}},
      {"the first high byte begins none",
       "\xe9\xc3\xa9\n",
       {LineEndForm::kLf, TextEncoding::kEightBit, false}},
      {"a sequence cut short by the end of the file",
       "ab\xe2\x82",
       {LineEndForm::kLf, TextEncoding::kEightBit, false}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(LoadBytes(c.file).form, c.form) << c.what;
  }
}

TEST(LoadConvert, OnlyTheTextAfterACrLfTextsCtrlZIsLost) {
  // These bytes all have a stored form, so nothing is lost and no warning is due. Without the s
  // suffix the literal would end after E9h and the check would prove little.
  const Loaded kept = LoadBytes("\xe9\0\x85\xff\x01\r\n"s);
  EXPECT_FALSE(kept.warnings.any());
  // The CR LF comes before the Ctrl-Z and makes it the end of the text, so the ? behind it is
  // dropped.
  const Loaded dropped = LoadBytes("\xe9\0\x85\r\n\x1a?"s);
  EXPECT_TRUE(dropped.warnings.has(FormWarning::kTextAfterCtrlZ));
}

}  // namespace
}  // namespace zek::testing
