// The UTF-8 helpers read and write exactly; DEC Multinational reads both
// ways alike; the codes of no character show the stand-in.
#include "console/charsets.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/utf8.h"

namespace zek {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(Utf8, ValidAndInvalidSequences) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<char32_t> codePoint;
  };
  const Case kCases[] = {
      {"ASCII", "a", U'a'},
      {"two bytes", "\xc3\xa9", U'\u00E9'},
      {"three bytes", "\xe2\x82\xac", U'\u20AC'},
      {"four bytes", "\xf0\x9f\x98\x80", U'\U0001F600'},
      {"the last code point", "\xf4\x8f\xbf\xbf", U'\U0010FFFF'},
      {"over-long two bytes", "\xc0\xaf", std::nullopt},
      {"over-long C1", "\xc1\xbf", std::nullopt},
      {"over-long three bytes", "\xe0\x80\xaf", std::nullopt},
      {"over-long four bytes", "\xf0\x8f\xbf\xbf", std::nullopt},
      {"a surrogate", "\xed\xa0\x80", std::nullopt},
      {"past 10FFFFh", "\xf4\x90\x80\x80", std::nullopt},
      {"F5h", "\xf5\x80\x80\x80", std::nullopt},
      {"a stray continuation", "\x80", std::nullopt},
      {"cut short", "\xe2\x82", std::nullopt},
      {"too long", "\xc3\xa9x", std::nullopt},
      {"a bad continuation", "\xe2\x28\xac", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(DecodeUtf8(Bytes(c.bytes)), c.codePoint) << c.what;
}

TEST(Utf8, EncodingAndDecodingAreInverse) {
  for (char32_t cp = 0; cp <= 0x10FFFF; cp += (cp < 0x3000 ? 1 : 97)) {
    std::array<std::uint8_t, kMaxUtf8Length> bytes{};
    const std::size_t length = EncodeUtf8(cp, bytes);
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      EXPECT_EQ(length, 0u);
      continue;
    }
    ASSERT_GT(length, 0u) << static_cast<std::uint32_t>(cp);
    EXPECT_EQ(Utf8SequenceLength(bytes[0]), length == 1 ? 0 : length)
        << static_cast<std::uint32_t>(cp);
    EXPECT_EQ(DecodeUtf8(std::span<const std::uint8_t>(bytes.data(), length)), cp)
        << static_cast<std::uint32_t>(cp);
  }
}

TEST(Utf8, DecMultinationalIsOneToOne) {
  // Loading maps a character to its byte, saving the byte back to the
  // character: both must be the same table read two ways.
  int characters = 0;
  for (int b = 0xA0; b <= 0xFF; ++b) {
    const auto cp = GlyphCodePoint(static_cast<std::uint8_t>(b));
    if (!cp) continue;
    ++characters;
    EXPECT_EQ(MultinationalByte(*cp), b) << b;
  }
  EXPECT_EQ(characters, 96 - 15);  // A0h, FFh and the 13 other empty positions
}

// The positions DEC Multinational leaves empty show the stand-in as the C1
// range does; A0h and FFh, empty too, a blank; the others their character.
TEST(Charsets, CodesOfNoCharacterShowTheStandIn) {
  constexpr std::array<std::uint8_t, 13> kEmptyPositions = {
      0xA4, 0xA6, 0xAC, 0xAD, 0xAE, 0xAF, 0xB4, 0xB8, 0xBE, 0xD0, 0xDE, 0xF0, 0xFE};
  auto isEmptyPosition = [&kEmptyPositions](int code) {
    for (const std::uint8_t empty : kEmptyPositions) {
      if (empty == code) return true;
    }
    return false;
  };
  for (int code = 0; code < 256; ++code) {
    const auto glyph = static_cast<std::uint8_t>(code);
    const bool standIn = (code >= 0x80 && code < 0xA0) || isEmptyPosition(code);
    EXPECT_EQ(ShowsStandIn(glyph), standIn) << std::hex << code;
    if (standIn) {
      EXPECT_EQ(ShownGlyphUtf8(glyph), kStandInUtf8) << std::hex << code;
    } else {
      EXPECT_EQ(ShownGlyphUtf8(glyph), GlyphUtf8(glyph)) << std::hex << code;
    }
  }
  EXPECT_EQ(ShownGlyphUtf8(0xA0), " ");
  EXPECT_EQ(ShownGlyphUtf8(0xFF), " ");
  EXPECT_EQ(ShownGlyphUtf8(0xE9), "\xC3\xA9");
}

}  // namespace
}  // namespace zek
