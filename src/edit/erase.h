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

// What the three do to the text, the line closed, without drawing: the
// commands above and redo run them. When the history asks for it
// (KeptFiles::keepWanted), the temporary files that held the text erased
// are kept aside (text/kept_files.h) instead of cut.
void EraseTextToEnd(Document& document);
void EraseTextFromTop(Document& document);
void EraseTextAll(Document& document);

}  // namespace zek
