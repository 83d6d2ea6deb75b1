#include "macros/macro_table.h"

namespace zek {

KeyCode NextMacroKey(MacroTable& macros) {
  KeyCode key = macros.words[macros.macroNext % macros.words.size()];
  ++macros.macroNext;
  // The 50th word of a slot is always zero, so playback never runs into the
  // next slot.
  if (macros.macroNext >= macros.words.size() || macros.words[macros.macroNext].word() == 0) {
    macros.macroPlaying = false;
  }
  return key;
}

}  // namespace zek
