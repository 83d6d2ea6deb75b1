// The keys of one character: how a code point travels (console/
// character_keys.h), how ReadCharacter reads it back whole, and how ReadKey
// drops what is left of a character a reader did not read whole.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "console/character_keys.h"
#include "display/prompt_key.h"
#include "display/screen.h"
#include "harness/harness.h"

namespace zek::testing {
namespace {

// One row of the table: the code point and held modifiers that go in, and the exact keys expected
// out. An empty list means that the character must yield no keys at all.
struct KeysCase {
  const char* what;
  char32_t codePoint;
  Modifiers held;
  std::vector<KeyCode> keys;
};

const KeysCase kKeysCases[] = {
    {"ASCII", U'a', {}, {KeyCode::Character('a')}},
    {"a DEC Multinational letter: its byte", U'\u00E9', {}, {KeyCode::Character(0xE9)}},
    {"two bytes", U'\u0436', {}, {KeyCode::Utf8Byte(0xD0), KeyCode::Utf8Byte(0xB6)}},
    {"SHIFT on the lead only",
     U'\u0436',
     {.shift = true},
     {KeyCode::Utf8Byte(0xD0).withShift(), KeyCode::Utf8Byte(0xB6)}},
    {"four bytes",
     U'\U0001F600',
     {},
     {KeyCode::Utf8Byte(0xF0), KeyCode::Utf8Byte(0x9F), KeyCode::Utf8Byte(0x98),
      KeyCode::Utf8Byte(0x80)}},
    {"a surrogate has none", 0xD800, {}, {}},
    {"nor a value past Unicode", 0x110000, {}, {}},
};

TEST(CharacterKeys, ACodePointTravelsAsItsKeys) {
  for (const KeysCase& c : kKeysCases) {
    SCOPED_TRACE(c.what);
    const CharacterKeys keys = KeysOfCharacter(c.codePoint, c.held);
    // Only the first count entries are compared, so the surrogate and the value past Unicode pass
    // only if count is 0.
    EXPECT_EQ(std::vector<KeyCode>(keys.keys.begin(), keys.keys.begin() + keys.count), c.keys);
  }
}

// The byte D1h has two readings: Ñ when it is a plain character key, the lead of a two-byte
// character when it is marked as UTF-8. A lead alone names no code point yet, so CodePointOfKey
// returns nothing for it.
TEST(CharacterKeys, TheMarkKeepsAByteFromPassingForADecLetterOrACommand) {
  const KeyCode lead = KeyCode::Utf8Byte(0xD1);
  EXPECT_TRUE(lead.beginsCharacter());
  EXPECT_FALSE(lead.continuesCharacter());
  EXPECT_FALSE(lead.isFunction());
  EXPECT_FALSE(KeyCode::Character(0xD1).isUtf8Byte());  // Ñ of DEC Multinational
  EXPECT_TRUE(KeyCode::Utf8Byte(0x85).continuesCharacter());
  EXPECT_FALSE(CodePointOfKey(lead));
  EXPECT_EQ(CodePointOfKey(KeyCode::Character(0xD1)), U'\u00D1');
  EXPECT_FALSE(CodePointOfKey(KeyCode::Character(0x85)));  // a C1 byte
  EXPECT_FALSE(CodePointOfKey(KeyCode::Character(0xD0)));  // an empty DEC position
}

class ScriptedKeys final : public KeySource {
 public:
  KeyCode NextKey() override {
    // A reader that asks for more keys than the test scripted gets BREAK, so front() is never
    // called on an empty queue.
    if (keys.empty()) return key::kBreak;
    const KeyCode key = keys.front();
    keys.pop_front();
    return key;
  }
  std::deque<KeyCode> keys;
};

// Members are built in the order they are declared, so h and keys must stay above screen, which is
// made from both. Tests fill keys after that, before they read.
struct Reading {
  Harness h;
  ScriptedKeys keys;
  Screen screen{h.editor().console, keys};
  Reading() { h.Start(); }
};

TEST(ReadCharacter, ReadsTheKeysOfOneCharacterBackAsOne) {
  Reading r;
  r.keys.keys = {KeyCode::Utf8Byte(0x82), KeyCode::Utf8Byte(0xAC), KeyCode::Character('x')};
  // The lead is handed in and only the other bytes come from the queue, yet keyCount includes it:
  // E2 82 AC gives 2h, 02h and 2Ch, joined to 20ACh.
  const TypedCharacter typed = ReadCharacter(r.screen, KeyCode::Utf8Byte(0xE2));
  EXPECT_TRUE(typed.valid);
  EXPECT_EQ(typed.codePoint, U'\u20AC');
  EXPECT_EQ(typed.utf8, "\xe2\x82\xac");
  EXPECT_EQ(typed.keyCount, 3u);
  EXPECT_EQ(ReadKey(r.screen), KeyCode::Character('x'));
}

TEST(ReadCharacter, AKeyThatDoesNotContinueTheCharacterIsGivenBack) {
  Reading r;
  // E2h calls for two more bytes; 82h is one, then UP arrives in place of the other.
  r.keys.keys = {KeyCode::Utf8Byte(0x82), key::kUp};
  const TypedCharacter typed = ReadCharacter(r.screen, KeyCode::Utf8Byte(0xE2));
  EXPECT_FALSE(typed.valid);
  EXPECT_EQ(ReadKey(r.screen), key::kUp);
}

TEST(ReadCharacter, AOneKeyCharacterReadsNothingMore) {
  Reading r;
  r.keys.keys = {KeyCode::Character('x')};
  const TypedCharacter typed = ReadCharacter(r.screen, KeyCode::Character(0xE9));
  EXPECT_TRUE(typed.valid);
  EXPECT_EQ(typed.utf8, "\xc3\xa9");
  EXPECT_EQ(ReadKey(r.screen), KeyCode::Character('x'));
}

TEST(ReadCharacter, ReadKeyDropsTheRestOfACharacterWhoseLeadWentElsewhere) {
  Reading r;
  r.keys.keys = {KeyCode::Utf8Byte(0xD0), KeyCode::Utf8Byte(0xB6), KeyCode::Character('x')};
  // The first call hands out the lead D0h alone; the next must skip its leftover B6h and return
  // the x.
  EXPECT_EQ(ReadKey(r.screen), KeyCode::Utf8Byte(0xD0));  // a press-any-key
  EXPECT_EQ(ReadKey(r.screen), KeyCode::Character('x'));
}

TEST(LastCharacterLength, CountsTheLastCharactersBytes) {
  EXPECT_EQ(LastCharacterLength(""), 0u);
  EXPECT_EQ(LastCharacterLength("ab"), 1u);
  EXPECT_EQ(LastCharacterLength("a\xd0\xb6"), 2u);
  EXPECT_EQ(LastCharacterLength("\xf0\x9f\x98\x80"), 4u);
  // Bytes that form no whole character count singly, so the result is 0 only for an empty string.
  EXPECT_EQ(LastCharacterLength("a\xb6"), 1u);     // a stray continuing byte
  EXPECT_EQ(LastCharacterLength("\xe4\xb8"), 1u);  // a cut character
  EXPECT_EQ(LastCharacterLength("\x80\x80\x80\x80"), 1u);
}

}  // namespace
}  // namespace zek::testing
