#pragma once
// Typing: character keys go into the open line.
#include "core/key_code.h"

namespace zek {

struct Editor;

void TypeChar(Editor& editor, KeyCode key);
// Moves the current record to the top of the used area, where it can grow,
// and in insert mode the text from the cursor on into the line tail; false
// when the text segment cannot hold the line (the keystroke is refused).
bool OpenLine(Editor& editor);
void CloseLine(Editor& editor);
void ComposeCharacter(Editor& editor);
// One row down, unless the cursor is on row 22.
void RowDown(Editor& editor);

}  // namespace zek
