// The key code's word is the keyboard's and the macro file's format: every
// word survives the type, and each named part is where the format puts it.
#include "console/key_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace zek {
namespace {

TEST(KeyCode, EveryWordComesBackUnchangedAndSplitsIntoItsParts) {
  for (std::uint32_t w = 0; w <= 0xFFFF; ++w) {
    const auto word = static_cast<KeyCode::Word>(w);
    const KeyCode k = KeyCode::FromWord(word);
    ASSERT_EQ(k.word(), word);
    ASSERT_EQ(k.low(), w & 0xFF);
    ASSERT_EQ(k.isFunction(), (w & 0x100) != 0);
    ASSERT_EQ(k.shift(), (w & 0x200) != 0);
    ASSERT_EQ(k.ctrl(), (w & 0x400) != 0);
    ASSERT_EQ(k.states(), w >> 11);
    ASSERT_EQ(k.bare().word(), w & 0x1FF);
    ASSERT_EQ(k.withoutStates().word(), w & 0x7FF);
    ASSERT_EQ(k.withoutStates(KeyCode::kFirstState).word(), w & ~0x800u);
    ASSERT_EQ(k.ctrlAlone(), (w >> 8) == 0x04);
    // Taken apart and put together again, the word is the same.
    const KeyCode rebuilt =
        (k.isFunction() ? KeyCode::Function(k.low()) : KeyCode::Character(k.low()))
            .with(k.modifiers())
            .withStates(k.states());
    ASSERT_EQ(rebuilt, k);
  }
}

TEST(KeyCode, ModifiersAddToWhatIsHeld) {
  const KeyCode find = key::kFind;
  EXPECT_EQ(find.withShift().withCtrl(), find.with({.shift = true, .ctrl = true}));
  EXPECT_EQ(find.withCtrl().with({.shift = true}).modifiers(), (Modifiers{true, true}));
  EXPECT_EQ(find.with({}), find);
  EXPECT_EQ(find.withShift().withStates(0x1F).bare(), find);
  EXPECT_FALSE(KeyCode::Character('a').withCtrl().withShift().ctrlAlone());
  EXPECT_FALSE(KeyCode::Character('a').withCtrl().withStates(KeyCode::kFirstState).ctrlAlone());
  EXPECT_TRUE(KeyCode::Character('a').withCtrl().ctrlAlone());
}

TEST(KeyCode, FunctionKeysHaveTheirNumbersAndNames) {
  // The codes the macro file holds.
  struct Case {
    KeyCode key;
    KeyCode::Word word;
  } const cases[] = {
      {key::kHelp, 0x100},       {key::kCompose, 0x102},  {key::kPrintScreen, 0x103},
      {key::kF4, 0x105},         {key::kExit, 0x10F},     {key::kF17, 0x113},
      {key::kLeft, 0x12D},       {key::Keypad(0), 0x12F}, {key::Keypad(9), 0x14A},
      {key::kKeypadDash, 0x14D}, {key::kPF1, 0x159},      {key::kPF4, 0x162},
      {key::kBreak, 0x165},      {key::kReturn, 0x0D},    {key::kDelete, 0x7F},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key.word(), c.word) << KeyName(c.key);

  // 44 keys, each a function key once, in the order of their numbers.
  std::set<std::string_view> names;
  int previous = -1;
  for (const FunctionKey& k : kFunctionKeys) {
    EXPECT_TRUE(k.key.isFunction());
    EXPECT_EQ(k.key, k.key.bare());
    EXPECT_GT(k.key.low(), previous) << k.name;
    previous = k.key.low();
    EXPECT_TRUE(names.insert(k.name).second) << k.name;
    EXPECT_EQ(KeyName(k.key.withShift().withCtrl().withStates(3)), k.name);
  }
  EXPECT_EQ(names.size(), 44u);
  EXPECT_EQ(KeyName(key::kInsert), "INSERT");
  EXPECT_EQ(KeyName(key::kCompose), "COMPOSE CHAR");
  EXPECT_EQ(KeyName(KeyCode::Character(0x65)), "");  // the character e, not BREAK
  EXPECT_EQ(KeyName(KeyCode::Function(0x04)), "");
}

}  // namespace
}  // namespace zek
