#pragma once
// Typing: character keys go into the open line.
#include "console/key_code.h"
#include "edit/open_line.h"

namespace zek {

struct Editor;

void TypeChar(Editor& editor, KeyCode key);
void ComposeCharacter(Editor& editor);
// One row down, unless the cursor is on row 22.
void RowDown(Editor& editor);

}  // namespace zek
