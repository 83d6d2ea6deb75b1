#include "app/editor.h"
#include "app/editor_keys.h"
#include "app/lifecycle.h"

namespace zek {

KeyCode EditorKeys::NextKey() {
  if (editor_.macros.macroPlaying) {
    // A playing macro never waits for the keyboard, whose wake-ups see to
    // the signals; between its keys they are seen to here.
    HandleSignals(editor_);
    return NextMacroKey(editor_.macros);
  }
  editor_.macros.keyFromMacro = false;
  return editor_.console.ReadKeyboard();
}

}  // namespace zek
