#pragma once
// The commands that take text away: characters, words and lines, and the
// three erases.
namespace zek {

struct Editor;

// DEL: the character left of the cursor; at column 1 the line joins the one
// before it. Reached through typing, also while the line is open.
void DeleteBack(Editor& editor);
// REMOVE: the character at the cursor; at the line end the next line joins
// this one.
void RemoveChar(Editor& editor);
// CTRL REMOVE: the delimiters from the cursor on and the word after them.
void RemoveWord(Editor& editor);
// SHIFT REMOVE: the cursor's line.
void RemoveLine(Editor& editor);
// F4: everything after the character at the cursor.
void EraseToEnd(Editor& editor);
// CTRL F4: everything before the cursor.
void EraseFromTop(Editor& editor);
// SHIFT F4: everything; one empty line is left.
void EraseAll(Editor& editor);

}  // namespace zek
