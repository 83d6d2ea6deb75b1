// The line store's escapes: every byte string comes back exactly, no stored
// form holds a byte the store gives a meaning of its own, UTF-8 text is
// stored as it is, and the lengths and offsets the store counts with agree
// with the stored form.
#include "text/store_escapes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/file_form.h"
#include "text/temp_files.h"
#include "text/text_segment.h"

namespace zek::testing {
namespace {

using namespace std::string_literals;

bool HoldsReservedByte(std::string_view stored) {
  for (char c : stored) {
    if (IsReservedInStore(static_cast<std::uint8_t>(c))) return true;
  }
  return false;
}

TEST(StoreEscapesTest, TheStoresOwnMarksAreReserved) {
  for (std::uint8_t mark : {kLineEndMark, kRecordEnd, kDeletionMark, kStreamEndMark,
                            std::uint8_t{0x00}, std::uint8_t{0x02}, std::uint8_t{0x03}}) {
    EXPECT_TRUE(IsReservedInStore(mark)) << static_cast<int>(mark);
  }
  EXPECT_FALSE(IsReservedInStore('a'));
  EXPECT_FALSE(IsReservedInStore(0x09));
}

TEST(StoreEscapesTest, EachByteHasItsStoredForm) {
  struct Case {
    std::string bytes;
    std::string stored;
  };
  const Case cases[] = {
      {"plain text\t", "plain text\t"},
      {"\xD1\x85", "\xD1\xC1"},  // Cyrillic "х": the same length
      {"\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {"\x00"s, "\xFE@"},
      {"\x01",
       "\xFE"
       "A"},
      {"\x02",
       "\xFE"
       "B"},
      {"\x03",
       "\xFE"
       "C"},
      {"\x1A",
       "\xFE"
       "Z"},
      {"\xFF",
       "\xFE"
       "D"},
      {"\xC1",
       "\xFE"
       "N"},
      {"\xFE",
       "\xFE"
       "E"},
      {"\x85", "\xC1"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeForStore(c.bytes), c.stored);
    EXPECT_EQ(UnescapeFromStore(c.stored), c.bytes);
    EXPECT_EQ(StoredLength(c.bytes), c.stored.size());
  }
}

TEST(StoreEscapesTest, DamagedStoredTextGivesBackWhatItCan) {
  EXPECT_EQ(UnescapeFromStore("a\xFE"), "a\xFE");  // an escape cut by the end
  EXPECT_EQ(UnescapeFromStore("\xFE"
                              "x"),
            "\xFE"
            "x");  // no code
  EXPECT_EQ(UnescapeFromStore("\xFE\xFE"
                              "E"),
            "\xFE\xFE");
}

TEST(StoreEscapesTest, OffsetsBetweenTheForms) {
  const std::string bytes =
      "a\x01\xD1\x85"
      "b";  // stored: a FE A D1 C1 b
  const std::string stored = EscapeForStore(bytes);
  ASSERT_EQ(stored,
            "a\xFE"
            "A\xD1\xC1"
            "b");
  const std::size_t storedAt[] = {0, 1, 3, 4, 5, 6};
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    EXPECT_EQ(StoredOffset(bytes, i), storedAt[i]) << i;
    EXPECT_EQ(TextOffset(stored, storedAt[i]), i) << i;
  }
  EXPECT_EQ(TextOffset(stored, 2), 1u);  // inside the escape: its start
  EXPECT_EQ(TextOffset(stored, 99), bytes.size());
  EXPECT_EQ(StoredOffset(bytes, 99), stored.size());
}

TEST(StoreEscapesPropertyTest, AnyBytesComeBackExactly) {
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(0, 64);
    // Half the strings are drawn from the bytes the scheme treats apart.
    const std::string special =
        "\x00\x01\x02\x03\x1A\x85\xC1\xFE\xFF"
        "E@A"s;
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> pick(0, special.size() - 1);
    std::string bytes;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      bytes.push_back(seed % 2 == 0 ? special[pick(random)] : static_cast<char>(byte(random)));
    }
    const std::string stored = EscapeForStore(bytes);
    ASSERT_EQ(UnescapeFromStore(stored), bytes);
    ASSERT_FALSE(HoldsReservedByte(stored));
    ASSERT_EQ(StoredLength(bytes), stored.size());
    // Escaping is byte by byte, so a piece's stored form is a piece of the
    // whole's, and the offsets agree everywhere.
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
      const std::size_t at = StoredOffset(bytes, i);
      ASSERT_EQ(TextOffset(stored, at), i);
      ASSERT_EQ(stored.substr(0, at), EscapeForStore(bytes.substr(0, i)));
    }
  }
}

}  // namespace
}  // namespace zek::testing
