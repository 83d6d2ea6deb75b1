#include "edit/typing.h"

#include "core/editor.h"

namespace zek {

void TypeChar(Editor& editor, KeyCode) { editor.console.Beep(); }
void OpenLine(Editor& editor) { editor.edit.lineOpen = true; }
void CloseLine(Editor& editor) { editor.edit.lineOpen = false; }
void ComposeCharacter(Editor& editor) { editor.console.Beep(); }
void RowDown(Editor& editor) {
  if (editor.edit.cursorRow != 22) ++editor.edit.cursorRow;
}

}  // namespace zek
