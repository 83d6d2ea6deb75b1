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

constexpr FileForm kLfUtf8{LineEndForm::kLf, TextEncoding::kUtf8, false};
constexpr FileForm kCrLfUtf8{LineEndForm::kCrLf, TextEncoding::kUtf8, false};
constexpr FileForm kLfEightBit{LineEndForm::kLf, TextEncoding::kEightBit, false};

struct Case {
  const char* what;
  std::string stream;
  FileForm form;
  std::string file;
};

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
    {"DEC Multinational as UTF-8", "\xe9\xf7\xa1\xfd", kLfUtf8, "\xc3\xa9\xc5\x93\xc2\xa1\xc3\xbf"},
    {"8-bit bytes as themselves", "\xe9\xf7\x80\x9f", kLfEightBit, "\xe9\xf7\x80\x9f"},
    {"an 8-bit tab as itself", "\t\xe9\x85\x01\x1a", kLfEightBit, "\t\xe9\n"},
    {"a free slot and A0h as themselves", "\x80\xa0", kLfUtf8, "\x80\xa0"},
    {"controls as themselves", "\r\n\x08\x1b\x7f\x1a", kLfUtf8, "\r\n\x08\x1b\x7f"},
    {"no end mark: all of it", "abc", kLfUtf8, "abc"},
};

TEST(SaveConvert, StreamToFile) {
  for (const auto& c : kCases) {
    for (const std::vector<std::size_t>& pieces : {std::vector<std::size_t>{}, {1}, {2}, {3, 1}}) {
      CharTable table;
      EXPECT_EQ(Hex(SaveStream(c.stream, c.form, table, pieces)), Hex(c.file)) << c.what;
    }
  }
}

TEST(SaveConvert, ALineEndCutBetweenItsTwoBytesIsWrittenOnce) {
  CharTable table;
  SaveConverter convert(kCrLfUtf8, table);
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(convert.Convert(Bytes("a\x85"), out));
  EXPECT_TRUE(convert.Convert(Bytes("\x01"
                                    "b"),
                              out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "a\r\nb");
}

TEST(SaveConvert, NothingAfterTheEndMark) {
  CharTable table;
  SaveConverter convert(kLfUtf8, table);
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(convert.Convert(Bytes("a\x1a"
                                     "b"),
                               out));
  EXPECT_TRUE(convert.ended());
  EXPECT_FALSE(convert.Convert(Bytes("c"), out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "a");
}

TEST(SaveConvert, SlotsAsTheirOriginals) {
  CharTable table;
  const std::uint8_t euro = *table.SlotForCodePoint(U'\u20AC');
  const std::uint8_t stray = *table.SlotFor(Bytes("\xff"));
  const std::uint8_t control = *table.SlotFor(Bytes("\x01"));
  const std::string stream = {static_cast<char>(euro), static_cast<char>(stray),
                              static_cast<char>(control), '\x1a'};
  EXPECT_EQ(Hex(SaveStream(stream, kLfUtf8, table)), Hex("\xe2\x82\xac\xff\x01"));
  // In 8-bit text a slot byte is only a byte.
  EXPECT_EQ(Hex(SaveStream(stream, kLfEightBit, table)), Hex(stream.substr(0, 3)));
}

TEST(SaveConvert, EveryStoredByteReadsBackAsItself) {
  // Whatever an LF UTF-8 text can hold, its file form loads back to the same
  // bytes: the save side is the exact inverse of the load side. (A free slot
  // or A0h is never stored in such a text; written as themselves, they read
  // back as stray bytes, so at least the file stays the same.)
  CharTable table;
  const std::uint8_t euro = *table.SlotForCodePoint(U'\u20AC');
  const std::uint8_t storeByte = *table.SlotFor(Bytes("\x01"));
  std::string stream;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const bool control = (b >= 0x04 && b <= 0x1F && b != 0x09 && b != 0x0A && b != 0x1A);
    const bool character = b >= 0x20 && (b <= 0x7F || (b >= 0xA0 && GlyphCodePoint(byte)));
    if (control || character || byte == euro || byte == storeByte) stream += static_cast<char>(b);
  }
  const std::string file = SaveStream(stream, kLfUtf8, table);
  CharTable reread = table;
  const Loaded loaded = LoadBytes(file, reread);
  EXPECT_EQ(Hex(loaded.stream), Hex(stream + "\x1a"));
  EXPECT_FALSE(loaded.warnings.any());
  EXPECT_EQ(reread.slotsTaken(), table.slotsTaken());
}

TEST(SaveConvert, FinalBytesFollowTheForm) {
  EXPECT_TRUE(FinalBytes(kLfUtf8).empty());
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
  EXPECT_FALSE(WantsCrLf(std::nullopt));
}

TEST(FileForm, MessagesEndAtTheirDollar) {
  const std::string open = kUnkeptBytesOpenMessage;
  const std::string ask = kUnkeptBytesSaveQuestion;
  EXPECT_EQ(open.find('$'), open.size() - 1);
  EXPECT_EQ(ask.find('$'), ask.size() - 1);
  EXPECT_EQ(open.rfind("\x1b[1mWARNING:\x1b[0m ", 0), 0u);
  EXPECT_EQ(ask.rfind("\x1b[1mWARNING:\x1b[0m ", 0), 0u);
}

}  // namespace
}  // namespace zek::testing
