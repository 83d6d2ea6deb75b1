/*
 * Takes the next key from a playing macro, otherwise from the keyboard.
 */
#include "core/editor.h"

namespace zek {

KeyCode ReadKey(Editor& editor) {
  if (editor.macros.macroPlaying) return NextMacroKey(editor.macros);
  return editor.console.ReadKeyboard();
}

}  // namespace zek
