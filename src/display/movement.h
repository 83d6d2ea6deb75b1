#pragma once
// Commands that move the cursor and the view without changing the text, and
// the line steps that the deleting commands share with them.
#include <cstdint>

namespace zek {

struct Document;
struct Screen;

// PREV SCREEN, NEXT SCREEN: plain, SHIFT and CTRL.
void PrevScreen(Document& document, Screen& screen);
void NextScreen(Document& document, Screen& screen);
void TopOfFile(Document& document, Screen& screen);
void BottomOfFile(Document& document, Screen& screen);
void UpUntilKey(Document& document, Screen& screen);
void DownUntilKey(Document& document, Screen& screen);

// UP ARROW, DOWN ARROW: plain, SHIFT and CTRL.
void LineUp(Document& document, Screen& screen);
void LineDown(Document& document, Screen& screen);
void TopOfScreen(Document& document, Screen& screen);
void BottomOfScreen(Document& document, Screen& screen);
void TenLinesUp(Document& document, Screen& screen);
void TenLinesDown(Document& document, Screen& screen);

// RIGHT ARROW, LEFT ARROW: plain, SHIFT and CTRL.
void CharRight(Document& document, Screen& screen);
void CharLeft(Document& document, Screen& screen);
void EndOfLine(Document& document, Screen& screen);
void StartOfLine(Document& document, Screen& screen);
void WordRight(Document& document, Screen& screen);
void WordLeft(Document& document, Screen& screen);

// RESUME: asks for a line number and goes there.
void GoToLine(Document& document, Screen& screen);

// One line down or up; the link followed must name a record. Keeps
// lineNumber in step and switches the block rendition at the block's edges.
// The cursor and the screen are left to the caller.
void StepDown(Document& document, Screen& screen);
void StepUp(Document& document, Screen& screen);
// From the line end to column 1 of the next line, with the screen update;
// the next link must name a record.
void NextLineStart(Document& document, Screen& screen);
// To the end of the previous line, with the screen update; nothing on the
// file's first line, and earlier text is brought in first when needed.
void PrevLineEnd(Document& document, Screen& screen);

}  // namespace zek
