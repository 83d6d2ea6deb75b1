#pragma once
// Typing: character keys go into the open line.
#include "core/key_code.h"

namespace zek {

struct Editor;

void TypeChar(Editor& editor, KeyCode key);
void OpenLine(Editor& editor);
void CloseLine(Editor& editor);
void ComposeCharacter(Editor& editor);
// One row down, unless the cursor is on row 22.
void RowDown(Editor& editor);

}  // namespace zek
