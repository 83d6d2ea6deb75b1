#pragma once
// Commands that move the cursor and the view without changing the text, and
// the line steps that the deleting commands share with them.
#include <cstdint>

namespace zek {

struct Editor;

// PREV SCREEN, NEXT SCREEN: plain, SHIFT and CTRL.
void PrevScreen(Editor& editor);
void NextScreen(Editor& editor);
void TopOfFile(Editor& editor);
void BottomOfFile(Editor& editor);
void UpUntilKey(Editor& editor);
void DownUntilKey(Editor& editor);

// UP ARROW, DOWN ARROW: plain, SHIFT and CTRL.
void LineUp(Editor& editor);
void LineDown(Editor& editor);
void TopOfScreen(Editor& editor);
void BottomOfScreen(Editor& editor);
void TenLinesUp(Editor& editor);
void TenLinesDown(Editor& editor);

// RIGHT ARROW, LEFT ARROW: plain, SHIFT and CTRL.
void CharRight(Editor& editor);
void CharLeft(Editor& editor);
void EndOfLine(Editor& editor);
void StartOfLine(Editor& editor);
void WordRight(Editor& editor);
void WordLeft(Editor& editor);

// Whether a stored byte separates words (CTRL LEFT, CTRL RIGHT, CTRL REMOVE).
bool IsWordDelimiterByte(std::uint8_t byte);

// RESUME: asks for a line number and goes there.
void GoToLine(Editor& editor);

// One line down or up; the link followed must name a record. Keeps
// lineNumber in step and switches the block rendition at the block's edges.
// The cursor and the screen are left to the caller.
void StepDown(Editor& editor);
void StepUp(Editor& editor);
// From the line end to column 1 of the next line, with the screen update;
// the next link must name a record.
void NextLineStart(Editor& editor);
// To the end of the previous line, with the screen update; nothing on the
// file's first line, and earlier text is brought in first when needed.
void PrevLineEnd(Editor& editor);

}  // namespace zek
