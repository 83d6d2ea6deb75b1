#pragma once
// The three erases of F4.
namespace zek {

struct Editor;

// F4: everything after the character at the cursor.
void EraseToEnd(Editor& editor);
// CTRL F4: everything before the cursor.
void EraseFromTop(Editor& editor);
// SHIFT F4: everything; one empty line is left.
void EraseAll(Editor& editor);

}  // namespace zek
