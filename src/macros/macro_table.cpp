#include "macros/macro_table.h"

namespace zek {

int MacroSlotOf(KeyCode key) {
  const KeyCode compared = key.withoutStates(KeyCode::kFirstState);
  for (int slot = 0; slot < MacroTable::kSlots; ++slot) {
    if (kMacroKeys[static_cast<std::size_t>(slot)] == compared) return slot;
  }
  return -1;
}

bool SlotEmpty(const MacroTable& macros, int slot) {
  if (slot < 0 || slot >= MacroTable::kSlots) return true;
  return macros.words[SlotStart(slot)].word() == 0;
}

KeyCode NextMacroKey(MacroTable& macros) {
  KeyCode key = macros.words[macros.macroNext % macros.words.size()];
  ++macros.macroNext;
  macros.keyFromMacro = true;
  // The 50th word of a slot is always zero, so playback never runs into the
  // next slot.
  if (macros.macroNext >= macros.words.size() || macros.words[macros.macroNext].word() == 0) {
    macros.macroPlaying = false;
  }
  return key;
}

}  // namespace zek
