// The converters copy runs of plain bytes whole and look at the others one
// by one. Fed a byte at a time they never copy a run, so that is the
// reference: any file, fed whole or in pieces, must give the same stored
// text, form and warnings, and any text stream the same saved bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "files/byte_runs.h"
#include "files/form_support.h"

namespace zek::testing {
namespace {

// Every byte value at every place of a buffer, for each kind of run the
// converters scan: the run ends exactly at the first byte the table refuses.
TEST(PlainRuns, EndAtTheFirstByteTheTableRefuses) {
  std::array<bool, 256> asciiOnly{};
  std::array<bool, 256> highToo{};
  for (int b = 0; b < 256; ++b) {
    asciiOnly[b] = b >= 0x20 && b < 0x80;
    highToo[b] = b >= 0x20 && b != 0x85 && b != 0xFF;
  }
  asciiOnly[0x1B] = highToo[0x1B] = true;  // a kept control among the refused ones
  const PlainBytes kinds[] = {{asciiOnly, true}, {highToo, false, {0x85, 0xFF}}};
  for (const PlainBytes& kind : kinds) {
    for (int value = 0; value < 256; ++value) {
      for (std::size_t at = 0; at < 24; ++at) {
        std::vector<std::uint8_t> bytes(27, 'a');
        bytes[at] = static_cast<std::uint8_t>(value);
        bytes[at + 2] = 0x0A;  // a later stop that must not be reached first
        const std::size_t expected = kind.table[value] ? at + 2 : at;
        ASSERT_EQ(PlainRunLength(bytes, kind), expected)
            << "byte " << value << " at " << at << (kind.highBytesSpecial ? " ascii" : " high");
        // Shorter spans end the run at their end.
        ASSERT_EQ(PlainRunLength(std::span(bytes).first(at), kind), at);
      }
    }
  }
}

// Files of long plain stretches with the bytes that need handling put at
// every offset of the scan's words: line ends of both kinds, tabs, CRs,
// Ctrl-Z, NUL, the store's own bytes, Latin letters in UTF-8 (and broken
// ones), other characters, stray high bytes and the two marks.
std::string RandomFile(std::mt19937& rng) {
  static const std::vector<std::string> kSpecial = {
      "\n",   "\r\n",  "\r",       "\t",       "\x1a",         std::string(1, '\0'), "\x01",
      "\x02", "\x03",  "\x1b",     "\xc3\xa9", "\xc3\x9f",     "\xc2\xa0",           "\xc2\x85",
      "\xc3", "\xc3(", "\xc5\x93", "\xc4\x80", "\xe2\x82\xac", "\xf0\x9f\x98\x80",   "\x85",
      "\xff", "\xe9",  "\x7f"};
  std::string file;
  const int pieces = 1 + static_cast<int>(rng() % 60);
  for (int i = 0; i < pieces; ++i) {
    file.append(rng() % 24, static_cast<char>('a' + rng() % 26));
    file += kSpecial[rng() % kSpecial.size()];
  }
  // A text that starts as 8-bit now and then, so that runs of high bytes count.
  if (rng() % 4 == 0) file.insert(0, "\xe9\xe8 ");
  return file;
}

TEST(PlainRuns, LoadingGivesWhatTheByteWiseWayGives) {
  for (std::uint32_t seed : {11u, 12u, 13u, 14u}) {
    std::mt19937 rng(seed);
    for (int n = 0; n < 300; ++n) {
      const std::string file = RandomFile(rng);
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", file " << n << ": " << Hex(file));
      const FileForm defaultForm = DefaultForm(n % 3 == 0);
      const Loaded byteWise = LoadBytes(file, {1}, defaultForm);
      const std::vector<std::size_t> cuts[] = {{}, {7}, {128}, {3, 9, 1}};
      for (const auto& pieces : cuts) {
        const Loaded loaded = LoadBytes(file, pieces, defaultForm);
        ASSERT_EQ(Hex(loaded.stream), Hex(byteWise.stream));
        ASSERT_EQ(loaded.form, byteWise.form);
        ASSERT_EQ(loaded.warnings.bits(), byteWise.warnings.bits());
      }
    }
  }
}

// Every byte after each lead of the Latin letters, and each of them cut
// from its lead by a piece's end: the first high byte decides the encoding
// the same way.
TEST(PlainRuns, LatinLettersAndWhatBreaksThem) {
  for (int lead : {0xC2, 0xC3}) {
    for (int next = 0; next < 256; ++next) {
      const std::string file =
          std::string("x") + static_cast<char>(lead) + static_cast<char>(next) + "y\n";
      SCOPED_TRACE(Hex(file));
      const Loaded byteWise = LoadBytes(file, {1});
      for (const std::vector<std::size_t>& pieces :
           {std::vector<std::size_t>{}, std::vector<std::size_t>{2}}) {
        const Loaded loaded = LoadBytes(file, pieces);
        ASSERT_EQ(Hex(loaded.stream), Hex(byteWise.stream));
        ASSERT_EQ(loaded.form, byteWise.form);
        ASSERT_EQ(loaded.warnings.bits(), byteWise.warnings.bits());
      }
    }
  }
}

// Tabs at every column: each one stored byte, whole or byte-wise.
TEST(PlainRuns, TabsAtEveryColumn) {
  for (std::size_t before = 0; before < 24; ++before) {
    const std::string file = std::string(before, 'a') + "\tb\t\tc\n";
    const std::string stored = std::string(before, 'a') + "\tb\t\tc\x85\x01\x1a";
    ASSERT_EQ(Hex(LoadBytes(file).stream), Hex(stored)) << before;
    ASSERT_EQ(Hex(LoadBytes(file, {1}).stream), Hex(stored)) << before;
  }
}

// Text streams with every stored byte and the stream's marks, in both
// encodings and line end forms, escapes whole and cut.
TEST(PlainRuns, SavingGivesWhatTheByteWiseWayGives) {
  for (std::uint32_t seed : {21u, 22u, 23u}) {
    std::mt19937 rng(seed);
    for (int n = 0; n < 300; ++n) {
      std::string stream;
      const int pieces = 1 + static_cast<int>(rng() % 40);
      for (int i = 0; i < pieces; ++i) {
        stream.append(rng() % 20, static_cast<char>('A' + rng() % 26));
        static const char kMarks[] = {'\x85', '\x01', '\x02', '\x09', '\x1b', '\xfe', '\xc1'};
        stream += rng() % 3 == 0 ? kMarks[rng() % std::size(kMarks)]
                                 : static_cast<char>(0x80 + rng() % 0x80);
        if (rng() % 4 == 0) stream += "\x85\x01";
      }
      if (rng() % 2 == 0)
        stream +=
            "\x1a"
            "after the end";
      SCOPED_TRACE(::testing::Message()
                   << "seed " << seed << ", stream " << n << ": " << Hex(stream));
      for (TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kEightBit}) {
        for (LineEndForm lineEnd : {LineEndForm::kLf, LineEndForm::kCrLf}) {
          const FileForm form{lineEnd, encoding, n % 5 == 0};
          const std::string byteWise = SaveStream(stream, form, {1});
          ASSERT_EQ(Hex(SaveStream(stream, form)), Hex(byteWise));
          ASSERT_EQ(Hex(SaveStream(stream, form, {5, 64})), Hex(byteWise));
        }
      }
    }
  }
}

}  // namespace
}  // namespace zek::testing
