#pragma once
// The 24 macro keys and the player that feeds their keys to ReadKey.
#include <array>
#include <cstddef>

#include "core/key_code.h"

namespace zek {

struct MacroTable {
  static constexpr int kSlots = 24;
  static constexpr int kWordsPerSlot = 50;  // 49 keys and a zero word
  std::array<KeyCode, kSlots * kWordsPerSlot> words{};

  bool macroPlaying = false;
  std::size_t macroNext = 0;  // index into words of the next key to deliver
};

// The next key of the playing macro; playing stops after the slot's last key.
KeyCode NextMacroKey(MacroTable& macros);

}  // namespace zek
