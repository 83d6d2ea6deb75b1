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

struct StoredCase {
  const char* what;
  std::string file;
  std::string stored;  // the text stream: 85h 01h at line ends, 1Ah at the end
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.what; }

const StoredCase kStoredCases[] = {
    {"a tab is one byte", "a\tb", "a\tb\x1a"},
    {"a tab at a stop too", "\tx", "\tx\x1a"},
    {"two tabs", "\t\t", "\t\t\x1a"},
    {"a tab after a character in a slot", "\xe2\x82\xac\tx", "\x80\tx\x1a"},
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
    {"a DEC Multinational character is its byte", "\xc3\xa9\xc5\x93", "\xe9\xf7\x1a"},
    {"other characters take slots in order", "\xe2\x82\xac\xe2\x80\x94\xe2\x82\xac",
     "\x80\x81\x80\x1a"},
    {"an invalid byte takes a slot of its own", "\xc3\xa9\xff\xff", "\xe9\x80\x80\x1a"},
    {"each byte of a broken sequence takes a slot", "\xc3\xa9\xe2\x82x", "\xe9\x80\x81x\x1a"},
    {"an over-long form takes a slot per byte", "\xc3\xa9\xe0\x80\xaf", "\xe9\x80\x81\x82\x1a"},
    {"so does a surrogate", "\xc3\xa9\xed\xa0\x80\xed\xa0", "\xe9\x80\x81\x82\x80\x81\x1a"},
    {"the store's own bytes take slots", "\x01\x02\x03", "\x80\x81\x82\x1a"},
    {"8-bit bytes are themselves", "\xe9x\x80\x9f", "\xe9x\x80\x9f\x1a"},
    {"85h and FFh of 8-bit text are ?", "\xe9\x85\xff", "\xe9??\x1a"},
    {"a NUL is a space", "a\0b"s, "a b\x1a"},
    {"controls are themselves", "\x08\x0c\x1b\x7f", "\x08\x0c\x1b\x7f\x1a"},
    {"a final Ctrl-Z is not stored", "a\n\x1a", "a\x85\x01\x1a"},
    {"a Ctrl-Z inside an LF text takes a slot",
     "a\x1a"
     "b",
     "a\x80"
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
  CharTable table;
  EXPECT_EQ(Hex(LoadBytes(c.file, table).stream), Hex(c.stored)) << c.what;
  // Byte by byte the same.
  CharTable again;
  EXPECT_EQ(Hex(LoadBytes(c.file, again, {1}).stream), Hex(c.stored)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(LoadConvert, Stored, ::testing::ValuesIn(kStoredCases));

TEST(LoadConvert, SlotsRememberTheirOriginals) {
  CharTable table;
  LoadBytes("\xe2\x82\xac \xf0\x9f\x98\x80 \xc3(", table);
  const auto original = [&](std::uint8_t slot) {
    const auto bytes = table.Original(slot);
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(original(0x80), "\xe2\x82\xac");
  EXPECT_EQ(original(0x81), "\xf0\x9f\x98\x80");
  EXPECT_EQ(original(0x82), "\xc3");
  EXPECT_EQ(table.CodePoint(0x81), U'\U0001F600');
  EXPECT_EQ(table.CodePoint(0x82), std::nullopt);
}

// A sink that says which of two it was, as records and the after file are.
class TaggedSink : public LoadSink {
 public:
  TaggedSink(std::string& log, char tag) : log_(log), tag_(tag) {}
  void Text(std::uint8_t stored) override { log_ += {tag_, static_cast<char>(stored)}; }
  void LineEnd() override { log_ += {tag_, '$'}; }
  void End() override { log_ += {tag_, '.'}; }

 private:
  std::string& log_;
  char tag_;
};

TEST(LoadConvert, WhatAPieceLeavesOpenGoesToTheNextSink) {
  struct Case {
    const char* what;
    std::string memory, remainder;
    std::string log;
  };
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
       "R\xe9"
       "R."},
      {"a Ctrl-Z cut at the hand-over is text", "a\x1a", "b",
       "Ma"
       "R\x80"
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
    CharTable table;
    LoadConverter convert(DefaultForm(false), table);
    std::string log;
    TaggedSink memory(log, 'M');
    TaggedSink remainder(log, 'R');
    convert.Feed(Bytes(c.memory), memory);
    convert.Feed(Bytes(c.remainder), remainder);
    convert.Finish(remainder);
    EXPECT_EQ(Hex(log), Hex(c.log)) << c.what;
  }
}

TEST(LoadConvert, EveryCutGivesTheSameText) {
  const std::string file =
      "a\tb\r\n\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\r\n\rx\ny\x1a"
      "z\t\xc3(\r\n\x1a";
  CharTable wholeTable;
  const Loaded whole = LoadBytes(file, wholeTable);
  for (std::size_t cut = 0; cut <= file.size(); ++cut) {
    CharTable table;
    LoadConverter convert(DefaultForm(false), table);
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
  CharTable table;
  LoadConverter convert(DefaultForm(false), table);
  StreamSink sink;
  convert.Feed(Bytes("ab"), sink);
  convert.Finish(sink);
  convert.Finish(sink);
  convert.Feed(Bytes("cd"), sink);  // nothing after the end
  EXPECT_EQ(sink.stream, "ab\x1a");
  EXPECT_EQ(sink.ends, 1);
}

TEST(LoadConvert, TheFormIsDecidedByTheFirstOfEachKind) {
  struct Case {
    const char* what;
    std::string file;
    FileForm form;
  };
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
    CharTable table;
    EXPECT_EQ(LoadBytes(c.file, table).form, c.form) << c.what;
  }
}

TEST(LoadConvert, WarningsSayWhatWasLost) {
  CharTable table;
  const Loaded loaded = LoadBytes("\xe9\0\x85\r\n\x1a?"s, table);
  EXPECT_TRUE(loaded.warnings.has(FormWarning::kNul));
  EXPECT_TRUE(loaded.warnings.has(FormWarning::kUnkeepable));
  EXPECT_TRUE(loaded.warnings.has(FormWarning::kTextAfterCtrlZ));
  EXPECT_FALSE(loaded.warnings.has(FormWarning::kTooManyCharacters));
}

TEST(LoadConvert, TheTableIsSharedByEveryFileOfTheRun) {
  // An inserted file's characters use the slots the first file took.
  CharTable table;
  LoadBytes("\xe2\x82\xac", table);
  EXPECT_EQ(LoadBytes("\xe2\x80\x94\xe2\x82\xac", table).stream, "\x81\x80\x1a");
}

}  // namespace
}  // namespace zek::testing
