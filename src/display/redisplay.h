#pragma once
// The text area: rows 1 to 22 rebuilt from the line records, and the block's
// reverse-video cells.
namespace zek {

struct Editor;

// Lays the 22 visible lines out and stores them straight into the terminal's
// row memory, then highlights the block. May bring text in from the
// temporary files. The cursor does not move.
void Redisplay(Editor& editor);
// The lines the screen shows brought into memory, as Redisplay does first: a
// command that moves text anyway may do it while its busy message shows.
void BringScreenIn(Editor& editor);
// The cursor's row alone drawn again from its line's record (a line whose
// bytes moved while the rest of the screen stands), then the block.
void RedisplayCursorRow(Editor& editor);
// Gives the block's visible cells the reverse attribute and sets the block
// rendition when the cursor is inside the block.
void HighlightBlock(Editor& editor);
// On an empty line inside the block, one reverse cell at the cursor.
void MarkEmptyBlockLine(Editor& editor);
// The cursor to row cursorRow, column curCol - 2 - hOffset.
void PlaceCursor(Editor& editor);
// Shifts the view in steps of 30 until the cursor's column is in it; true
// when the view moved (the caller redraws).
bool FitViewToCursor(Editor& editor);
// The terminal's rendition for the block: reverse while the cursor is inside
// it, normal otherwise; reverseOn says which is in force.
void SetBlockRendition(Editor& editor, bool reverse);

// SHIFT SELECT: no block any more. Both marks name no record, the flags and
// the block rendition are cleared, every attribute of the text area goes
// back to normal and the terminal's rendition with it. The columns stay.
void UndefineBlock(Editor& editor);
// One mark goes and the other stays: a join took the marked line away. The
// block is no longer defined, so its highlighting and the reverse rendition
// go as with SHIFT SELECT.
void DropBeginMark(Editor& editor);
void DropEndMark(Editor& editor);

}  // namespace zek
