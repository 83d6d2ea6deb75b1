// The save converter: text stream in any pieces to the bytes of the file, in
// each form.
#include "files/disk_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/charsets.h"
#include "files/form_support.h"

namespace zek::testing {
namespace {

using namespace std::string_literals;

// The last field is the final Ctrl-Z: with false, FinalBytes adds nothing after the converted
// text.
constexpr FileForm kLfUtf8{LineEndForm::kLf, TextEncoding::kUtf8, false};
constexpr FileForm kCrLfUtf8{LineEndForm::kCrLf, TextEncoding::kUtf8, false};
constexpr FileForm kLfEightBit{LineEndForm::kLf, TextEncoding::kEightBit, false};

struct Case {
  const char* what;
  std::string stream;
  FileForm form;
  std::string file;
};

// Literals are split where a letter after a hex escape would be read as one more of its digits:
// "\x01b" would be the single byte 1Bh. The s suffix keeps a string that starts with NUL, which
// would otherwise end before its first byte.
const Case kCases[] = {
    {"line ends as LF",
     "a\x85\x01"
     "b\x85\x01\x1a",
     kLfUtf8, "a\nb\n"},
    {"line ends as CR LF",
     "a\x85\x01"
     "b\x85\x01\x1a",
     kCrLfUtf8, "a\r\nb\r\n"},
    {"a lone record end is nothing",
     "\x01"
     "a\x01"
     "b\x1a",
     kLfUtf8, "ab"},
    {"the first end mark ends the text",
     "a\x1a"
     "b\x85\x01\x1a",
     kLfUtf8, "a"},
    {"a tab as itself", "a\tb\x1a", kLfUtf8, "a\tb"},
    {"UTF-8 as itself", "\xc3\xa9\xe2\x82\xac", kLfUtf8, "\xc3\xa9\xe2\x82\xac"},
    {"C1h is 85h", "\xd1\xc1", kLfUtf8, "\xd1\x85"},
    {"escapes give their bytes",
     "\xfe@\xfe"
     "A\xfe"
     "B\xfe"
     "C\xfeZ\xfe"
     "D\xfeN\xfe"
     "E",
     kLfUtf8, "\x00\x01\x02\x03\x1a\xff\xc1\xfe"s},
    {"a damaged escape is itself",
     "\xfe"
     "a\xfe\x1a",
     kLfUtf8,
     "\xfe"
     "a\xfe"},
    {"8-bit bytes as themselves", "\xe9\xf7\x80\x9f", kLfEightBit, "\xe9\xf7\x80\x9f"},
    {"an 8-bit tab as itself", "\t\xe9\x85\x01\x1a", kLfEightBit, "\t\xe9\n"},
    {"controls as themselves", "\r\n\x08\x1b\x7f\x1a", kLfUtf8, "\r\n\x08\x1b\x7f"},
    {"no end mark: all of it", "abc", kLfUtf8, "abc"},
};

TEST(SaveConvert, StreamToFile) {
  for (const auto& c : kCases) {
    // The result must not depend on the cuts, so the converter has to carry half a line end or
    // half an escape over from one piece to the next.
    for (const std::vector<std::size_t>& pieces : {std::vector<std::size_t>{}, {1}, {2}, {3, 1}}) {
      EXPECT_EQ(Hex(SaveStream(c.stream, c.form, pieces)), Hex(c.file)) << c.what;
    }
  }
}

TEST(SaveConvert, ALineEndCutBetweenItsTwoBytesIsWrittenOnce) {
  SaveConverter convert(kCrLfUtf8);
  std::vector<std::uint8_t> out;
  // True means that the end mark has not come yet. Convert appends to out, so the check below sees
  // what both calls wrote.
  EXPECT_TRUE(convert.Convert(Bytes("a\x85"), out));
  EXPECT_TRUE(convert.Convert(Bytes("\x01"
                                    "b"),
                              out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "a\r\nb");
}

TEST(SaveConvert, NothingAfterTheEndMark) {
  SaveConverter convert(kLfUtf8);
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(convert.Convert(Bytes("a\x1a"
                                     "b"),
                               out));
  EXPECT_TRUE(convert.ended());
  // Once ended, the converter refuses further pieces and leaves out as it was.
  EXPECT_FALSE(convert.Convert(Bytes("c"), out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "a");
}

TEST(SaveConvert, AnEscapeCutBetweenTwoPiecesComesOutWhole) {
  SaveConverter convert(kLfUtf8);
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(convert.Convert(Bytes("a\xfe"), out));
  // FEh 5Ah gives 1Ah as a byte of the text, not as the end mark, so the call still returns true
  // and the b after it is written.
  EXPECT_TRUE(convert.Convert(Bytes("Zb"), out));
  EXPECT_EQ(Hex(std::string(out.begin(), out.end())), Hex("a\x1a"
                                                          "b"));
}

// A seam that cuts a line between an escape and its code: the window's
// last record ends with the escape and its record end, the after file goes
// on with the code. The byte comes out once, as itself.
TEST(SaveConvert, AnEscapeCutByASeamComesOutWhole) {
  SaveConverter convert(kLfUtf8);
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(convert.Convert(Bytes("a\xfe\x01"), out));
  EXPECT_TRUE(convert.Convert(Bytes("@b\x85\x01"), out));
  // The length is given because the text holds a NUL: without it the string would stop after the
  // a.
  EXPECT_EQ(Hex(std::string(out.begin(), out.end())), Hex(std::string("a\0b\n", 4)));
}

TEST(SaveConvert, EveryByteReadsBackAsItself) {
  // Every byte value, in every encoding's text: the save side is the exact
  // inverse of the load side.
  std::string file = "\xc3\xa9";  // a UTF-8 text
  for (int b = 0; b < 256; ++b) {
    // LF and CR are left out because they make line ends; the single LF added below is the only
    // one in the text.
    if (b != 0x0A && b != 0x0D) file += static_cast<char>(b);
  }
  file += "\n";
  // The second text lacks C3h A9h, the only valid multi-byte character: in the rising run each
  // lead byte is followed by the next higher byte, as C2h by C3h, never by a continuation byte.
  for (const std::string& text : {file, file.substr(2)}) {
    const Loaded loaded = LoadBytes(text);
    EXPECT_EQ(Hex(SaveStream(loaded.stream, loaded.form)), Hex(text));
    EXPECT_FALSE(loaded.warnings.any());
  }
}

TEST(SaveConvert, FinalBytesFollowTheForm) {
  EXPECT_TRUE(FinalBytes(kLfUtf8).empty());
  // The converter drops the stream's end mark, so a file's own Ctrl-Z has to come from here.
  const auto ctrlZ = FinalBytes(DefaultForm(true));
  ASSERT_EQ(ctrlZ.size(), 1u);
  EXPECT_EQ(ctrlZ[0], 0x1A);
}

TEST(FileForm, Defaults) {
  EXPECT_EQ(DefaultForm(false), (FileForm{LineEndForm::kLf, TextEncoding::kUtf8, false}));
  EXPECT_EQ(DefaultForm(true), (FileForm{LineEndForm::kCrLf, TextEncoding::kUtf8, true}));
  EXPECT_TRUE(WantsCrLf("CRLF"));
  EXPECT_TRUE(WantsCrLf("crlf"));
  EXPECT_FALSE(WantsCrLf("LF"));
  EXPECT_FALSE(WantsCrLf(""));
  // No value at all counts as LF, like an empty one.
  EXPECT_FALSE(WantsCrLf(std::nullopt));
}

TEST(FileForm, MessagesEndAtTheirDollar) {
  const std::string open = kUnkeptBytesOpenMessage;
  const std::string ask = kUnkeptBytesSaveQuestion;
  // The first dollar being the last character proves that there is just one. An empty message
  // would pass this too, as npos equals 0 - 1, but it fails the prefix checks below.
  EXPECT_EQ(open.find('$'), open.size() - 1);
  EXPECT_EQ(ask.find('$'), ask.size() - 1);
  EXPECT_EQ(open.rfind("\x1b[1mWARNING:\x1b[0m ", 0), 0u);
  EXPECT_EQ(ask.rfind("\x1b[1mWARNING:\x1b[0m ", 0), 0u);
}

}  // namespace
}  // namespace zek::testing
