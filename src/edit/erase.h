#pragma once
// The three erases of F4.
namespace zek {

struct Document;
struct Screen;

// F4: everything after the character at the cursor.
void EraseToEnd(Document& document, Screen& screen);
// CTRL F4: everything before the cursor.
void EraseFromTop(Document& document, Screen& screen);
// SHIFT F4: everything; one empty line is left.
void EraseAll(Document& document, Screen& screen);

}  // namespace zek
