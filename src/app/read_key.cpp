#include "app/lifecycle.h"
#include "editor/editor.h"

namespace zek {

KeyCode ReadKey(Editor& editor) {
  if (editor.macros.macroPlaying) {
    // A playing macro never waits for the keyboard, whose wake-ups see to
    // the signals; between its keys they are seen to here.
    HandleSignals(editor);
    return NextMacroKey(editor.macros);
  }
  editor.macros.keyFromMacro = false;
  return editor.console.ReadKeyboard();
}

}  // namespace zek
