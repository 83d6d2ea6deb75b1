#pragma once
// Drawing the fixed screens that stand over the text area for a while (the
// help pages, the notice, and the like): they keep the classic screen's
// layout, rows 1 to 22 at the top left, on a text area of any size, leave
// the rule and the status row alone, and the text area is painted again
// from the records when they go.
#include <string_view>

namespace zek {

struct Document;
struct Screen;
class Console;

// The whole text area erased: the cursor to its last row and column, and
// "erase to the cursor". The cursor stays there.
void ClearTextArea(Screen& screen);

// `text` at the row and column (a "$" ends it, as every text sent).
void PutTextAt(Screen& screen, int row, int col, std::string_view text);

// A text that shows dollar signs: since "$" ends every text sent, the parts
// between them go out as texts and each "$" alone as a character.
void PutTextShowingDollars(Console& console, std::string_view text);

// "Press any key to continue." in bold at row 22, column 25 (the classic
// screen's place at every size).
void ShowPressAnyKey(Screen& screen);

// After a screen over the text area: the area erased up to the cursor, the
// text drawn again from the records, the cursor back in its place.
void RepaintTextArea(Document& document, Screen& screen);

}  // namespace zek
