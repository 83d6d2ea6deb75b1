#pragma once
// The commands that take characters and words away.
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

}  // namespace zek
