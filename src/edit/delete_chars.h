#pragma once
// The commands that take characters and words away.
namespace zek {

struct Document;
struct Screen;

// DEL: the character left of the cursor; at column 1 the line joins the one
// before it. Reached through typing, also while the line is open.
void DeleteBack(Document& document, Screen& screen);
// REMOVE: the character at the cursor; at the line end the next line joins
// this one.
void RemoveChar(Document& document, Screen& screen);
// CTRL REMOVE: the delimiters from the cursor on and the word after them.
void RemoveWord(Document& document, Screen& screen);

}  // namespace zek
