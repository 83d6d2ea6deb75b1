// Playing a macro is typing its keys: random recordings (with DEL taking
// keys back and keys past the 49th refused) and random plays into one
// editor, and the keys the macros stand for typed into another, must give
// the same text and cursor after every step. The macro table is held to a
// plain model of the recordings too.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/records.h"
#include "macros/macro_table.h"

namespace zek::testing {
namespace {

// Keys a macro may hold: they type, move and switch insert mode, and never
// play another macro (a macro that plays itself would never end).
constexpr const char* kKeys[] = {"RETURN",      "TAB",       "LEFT",       "RIGHT",
                                 "UP",          "DOWN",      "INSERT",     "SHIFT LEFT",
                                 "SHIFT RIGHT", "CTRL LEFT", "CTRL RIGHT", "KEYPAD 7",
                                 "SPACE",       "BREAK",     "SHIFT UP",   "SHIFT DOWN"};

KeyCode RandomKey(std::mt19937& random) {
  if (random() % 2 == 0) return KeyCode::Character(static_cast<std::uint8_t>('a' + random() % 26));
  return KeyByName(kKeys[random() % std::size(kKeys)]);
}

using Model = std::array<std::vector<KeyCode>, MacroTable::kSlots>;

class MacroProperty : public ::testing::TestWithParam<unsigned> {};

TEST_P(MacroProperty, PlayingIsTypingTheRecordedKeys) {
  const unsigned seed = GetParam();
  std::mt19937 random(seed);
  Harness withMacros;
  Harness typed;
  withMacros.Start();
  typed.Start();
  Model model;

  for (int step = 0; step < 250; ++step) {
    const int pick = static_cast<int>(random() % 10);
    std::string what;
    if (pick < 3) {
      // A recording: up to 60 keys, DEL now and then.
      const int slot = static_cast<int>(random() % MacroTable::kSlots);
      what = "record slot " + std::to_string(slot);
      withMacros.Key("CTRL DO").Code(kMacroKeys[slot]);
      std::vector<KeyCode>& keys = model[slot];
      keys.clear();
      const int count = static_cast<int>(random() % 61);
      for (int i = 0; i < count; ++i) {
        if (random() % 8 == 0) {
          withMacros.Key("DEL");
          if (!keys.empty()) keys.pop_back();
          continue;
        }
        const KeyCode k = RandomKey(random);
        withMacros.Code(k);
        if (keys.size() < MacroTable::kKeysPerSlot) keys.push_back(k);
      }
      withMacros.Key("CTRL RETURN");
    } else if (pick < 6) {
      const int slot = static_cast<int>(random() % MacroTable::kSlots);
      what = "play slot " + std::to_string(slot);
      withMacros.Code(kMacroKeys[slot]);
      for (KeyCode k : model[slot]) typed.Code(k);
    } else {
      const KeyCode k = RandomKey(random);
      what = "key " + std::to_string(k.word());
      withMacros.Code(k);
      typed.Code(k);
    }
    // A function key closes the open line in both (BREAK does nothing else),
    // so that the records hold the whole text.
    withMacros.Key("BREAK").Run();
    typed.Key("BREAK").Run();
    ASSERT_FALSE(withMacros.ended()) << "seed " << seed << ", step " << step;
    ASSERT_FALSE(withMacros.editor().macros.macroPlaying) << "seed " << seed << ", step " << step;
    ASSERT_EQ(Lines(withMacros.editor()), Lines(typed.editor()))
        << "seed " << seed << ", step " << step << ": " << what;
    ASSERT_EQ(withMacros.editor().edit.curCol, typed.editor().edit.curCol)
        << "seed " << seed << ", step " << step << ": " << what;
    ASSERT_EQ(withMacros.editor().edit.lineNumber, typed.editor().edit.lineNumber)
        << "seed " << seed << ", step " << step << ": " << what;
    ASSERT_EQ(withMacros.editor().edit.insertMode, typed.editor().edit.insertMode)
        << "seed " << seed << ", step " << step << ": " << what;
    for (int slot = 0; slot < MacroTable::kSlots; ++slot) {
      for (int i = 0; i < MacroTable::kWordsPerSlot; ++i) {
        const KeyCode want = i < static_cast<int>(model[slot].size()) ? model[slot][i] : KeyCode();
        ASSERT_EQ(withMacros.editor().macros.words[SlotStart(slot) + i], want)
            << "seed " << seed << ", step " << step << ", slot " << slot << ", word " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MacroProperty, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return "seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace zek::testing
