// The character table: slots handed out in order and kept, UTF-8 read and
// written exactly, and the widths the screen will use.
#include "console/char_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/charsets.h"

namespace zek {
namespace {

// A view without a copy, so the string must outlive its use. A temporary made from a literal lasts
// until the end of the full expression, which is enough for the calls here.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Copies the slot's bytes into a string so that they compare with literals; a free slot or a byte
// that is no slot gives "".
std::string Original(const CharTable& table, std::uint8_t slot) {
  const auto bytes = table.Original(slot);
  return std::string(bytes.begin(), bytes.end());
}

// Checks the slot list from both sides: first that each listed byte may be a slot, then, over all
// 256 values, that IsSlot says yes to exactly the bytes left over by characters and structural
// bytes.
TEST(CharTable, SlotBytesAreNoCharacterAndNoStructuralByte) {
  std::set<std::uint8_t> seen;
  for (const std::uint8_t slot : CharTable::kSlotBytes) {
    EXPECT_TRUE(seen.insert(slot).second) << int(slot) << " twice";
    EXPECT_GE(slot, 0x80);
    EXPECT_NE(slot, 0x85);
    EXPECT_NE(slot, 0xFF);
    EXPECT_FALSE(GlyphCodePoint(slot)) << int(slot) << " is a character of the terminal";
    EXPECT_TRUE(CharTable::IsSlot(slot));
  }
  // And every byte that is neither is no slot.
  for (int b = 0; b < 256; ++b) {
    // b is an int because a byte counter would wrap at 255 and the loop would not end.
    const bool character = b < 0x80 || GlyphCodePoint(static_cast<std::uint8_t>(b));
    const bool structural = b == 0x85 || b == 0xFF || b == 0xA0;
    EXPECT_EQ(CharTable::IsSlot(static_cast<std::uint8_t>(b)), !character && !structural) << b;
  }
}

// Slots go out in order of first request, so the expected values depend on the order of these
// calls: 80h for the euro sign, 81h for the stray byte, 82h for the dash.
TEST(CharTable, TheSameOriginalKeepsItsSlot) {
  CharTable table;
  EXPECT_EQ(table.SlotFor(Bytes("\xe2\x82\xac")), 0x80);
  EXPECT_EQ(table.SlotFor(Bytes("\xff")), 0x81);
  EXPECT_EQ(table.SlotFor(Bytes("\xe2\x82\xac")), 0x80);
  // Asking by code point finds the slot taken by its UTF-8 bytes; both ways share one set of
  // entries.
  EXPECT_EQ(table.SlotForCodePoint(U'\u20AC'), 0x80);
  EXPECT_EQ(table.SlotForCodePoint(U'\u2014'), 0x82);
  EXPECT_EQ(table.slotsTaken(), 3u);
  EXPECT_EQ(Original(table, 0x82), "\xe2\x80\x94");
  EXPECT_EQ(table.CodePoint(0x80), U'\u20AC');
  EXPECT_EQ(table.CodePoint(0x81), std::nullopt);  // a stray byte, no character
  EXPECT_EQ(Original(table, 0x83), "");            // free
  EXPECT_EQ(Original(table, 'a'), "");             // no slot
  EXPECT_EQ(table.CodePoint(0x83), std::nullopt);
}

TEST(CharTable, SlotsRunOutAfterTheLast) {
  CharTable table;
  for (std::size_t i = 0; i < CharTable::kSlotBytes.size(); ++i) {
    // Each code point is new, so each takes the next slot in kSlotBytes order until none is left.
    ASSERT_EQ(table.SlotForCodePoint(static_cast<char32_t>(0x391 + i)), CharTable::kSlotBytes[i]);
  }
  EXPECT_EQ(table.SlotForCodePoint(U'\u2014'), std::nullopt);
  // What has a slot keeps it.
  EXPECT_EQ(table.SlotForCodePoint(U'\u0391'), 0x80);
  EXPECT_EQ(table.slotsTaken(), CharTable::kSlotBytes.size());
}

// An original has one to four bytes. A surrogate and a value past 10FFFFh have no UTF-8 form, so
// they count as having no bytes; none of these refusals may use up a slot.
TEST(CharTable, OriginalsOfNoOrTooManyBytesGetNoSlot) {
  CharTable table;
  EXPECT_EQ(table.SlotFor({}), std::nullopt);
  EXPECT_EQ(table.SlotFor(Bytes("abcde")), std::nullopt);
  EXPECT_EQ(table.SlotForCodePoint(0xD800), std::nullopt);
  EXPECT_EQ(table.SlotForCodePoint(0x110000), std::nullopt);
  EXPECT_EQ(table.slotsTaken(), 0u);
}

TEST(Utf8, ValidAndInvalidSequences) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<char32_t> codePoint;
  };
  // The bytes must be exactly one character in its shortest form. C0h AFh would give 2Fh, which is
  // one byte in UTF-8, and C3h A9h followed by x fails for the extra byte although it starts well.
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
  // Each code point below 3000h is tried, then every 97th. The distance from 3000h to 10FFFFh is
  // 1101823 = 97 * 11359, so the last step lands exactly on the last code point.
  for (char32_t cp = 0; cp <= 0x10FFFF; cp += (cp < 0x3000 ? 1 : 97)) {
    std::array<std::uint8_t, kMaxUtf8Length> bytes{};
    const std::size_t length = EncodeUtf8(cp, bytes);
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      EXPECT_EQ(length, 0u);
      continue;
    }
    ASSERT_GT(length, 0u) << static_cast<std::uint32_t>(cp);
    // Utf8SequenceLength gives 0 for an ASCII byte, not 1; only the lead byte of a longer sequence
    // gives its length.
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
  // Positions without a character are skipped above, so only this count of 81 would show one
  // missing from the table.
  EXPECT_EQ(characters, 96 - 15);  // A0h, FFh and the 13 empty positions that are slots
}

TEST(DisplayWidth, Ranges) {
  struct Case {
    char32_t cp;
    int width;
  };
  // Some neighbours differ on purpose: U+3099 is a combining mark among wide kana and must still
  // be 0, and the width drops from 2 to 1 between U+115F and U+1160.
  const Case kCases[] = {
      {U'a', 1},          {U'\u00E9', 1},     {U'\u20AC', 1},     {U'\u2014', 1},
      {U'\u0301', 0},     {U'\u200D', 0},     {U'\uFE0F', 0},     {U'\u200B', 0},
      {U'\u4E2D', 2},     {U'\u65E5', 2},     {U'\uAC00', 2},     {U'\uFF21', 2},
      {U'\u3042', 2},     {U'\u3099', 0},     {U'\U0001F600', 2}, {U'\U0001F44D', 2},
      {U'\U0001F680', 2}, {U'\U0001F9E1', 2}, {U'\u231A', 2},     {U'\u2600', 1},
      {U'\U00020000', 2}, {U'\U000E0100', 0}, {U'\u1100', 2},     {U'\u115F', 2},
      {U'\u1160', 1},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(DisplayWidth(c.cp), c.width) << std::hex << static_cast<std::uint32_t>(c.cp);
  }
}

}  // namespace
}  // namespace zek
