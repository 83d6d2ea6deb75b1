#pragma once
// The 24 macro keys and the player that feeds their keys to ReadKey.
#include <array>
#include <cstddef>

#include "console/key_code.h"

namespace zek {

struct MacroTable {
  static constexpr int kSlots = 24;
  static constexpr int kWordsPerSlot = 50;  // 49 keys and a zero word
  static constexpr int kKeysPerSlot = kWordsPerSlot - 1;
  std::array<KeyCode, kSlots * kWordsPerSlot> words{};

  // A macro that plays itself, or two that play each other, would go on
  // for ever without reading the keyboard: after this many plays that one
  // macro hands to the next, the chain stops with a beep.
  static constexpr int kChainedPlays = 1000;

  bool macroPlaying = false;
  std::size_t macroNext = 0;  // index into words of the next key to deliver
  int chainedPlays = 0;       // plays started by a playing macro, in a row
  bool keyFromMacro = false;  // the last key read came from a macro
};

// The macro keys in the order of their slots: F17 to F20 and PF1 to PF4,
// alone, then with SHIFT, then with CTRL.
inline constexpr std::array<KeyCode, MacroTable::kSlots> kMacroKeys = {
    key::kF17,
    key::kF18,
    key::kF19,
    key::kF20,
    key::kPF1,
    key::kPF2,
    key::kPF3,
    key::kPF4,
    key::kF17.withShift(),
    key::kF18.withShift(),
    key::kF19.withShift(),
    key::kF20.withShift(),
    key::kPF1.withShift(),
    key::kPF2.withShift(),
    key::kPF3.withShift(),
    key::kPF4.withShift(),
    key::kF17.withCtrl(),
    key::kF18.withCtrl(),
    key::kF19.withCtrl(),
    key::kF20.withCtrl(),
    key::kPF1.withCtrl(),
    key::kPF2.withCtrl(),
    key::kPF3.withCtrl(),
    key::kPF4.withCtrl(),
};

// The slot a key records into: the key as it came, its first further state
// aside, must be one of the 24 exactly (SHIFT and CTRL together is none).
// -1 for any other key.
int MacroSlotOf(KeyCode key);

// The first word of a slot in `words`.
constexpr std::size_t SlotStart(int slot) {
  return static_cast<std::size_t>(slot) * MacroTable::kWordsPerSlot;
}
bool SlotEmpty(const MacroTable& macros, int slot);

// The next key of the playing macro; playing stops after the slot's last key.
KeyCode NextMacroKey(MacroTable& macros);

}  // namespace zek
