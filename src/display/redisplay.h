#pragma once
// The text area: rows 1 to the last text row rebuilt from the line records, and the block's
// reverse-video cells.
#include <cstdint>

namespace zek {

struct Document;
struct Screen;

// Lays the visible lines out, one for each text row, and stores them straight into the terminal's
// row memory, then highlights the block. May bring text in from the
// temporary files. The cursor does not move.
void Redisplay(Document& document, Screen& screen);
// The lines the screen shows brought into memory, as Redisplay does first: a
// command that moves text anyway may do it while its busy message shows.
void BringScreenIn(Document& document, int textRows);
// The cursor's row alone drawn again from its line's record (a line whose
// bytes moved while the rest of the screen stands), then the block.
void RedisplayCursorRow(Document& document, Screen& screen);
// Gives the block's visible cells the reverse attribute and sets the block
// rendition when the cursor is inside the block.
void HighlightBlock(Document& document, Screen& screen);
// The rendition for a character typed at the cursor: reverse when it lands
// inside the block. Only the block's first and last lines have a part on
// each side; elsewhere the rendition the moves set stands.
void SetRenditionForTyping(Document& document, Screen& screen);
// After a key: the text area's cells given the block's reverse attribute
// where a redisplay would give it, and only those; the cells that already
// show it right are left alone. Not while a fixed screen covers the text,
// nor while RETURN's new line carries a mark that names the line above.
void SettleBlockCells(Document& document, Screen& screen);
// The cursor's row alone given the block's cells anew, as a redisplay
// gives them, after an edit that changed only that row's part of the block.
void HighlightCursorRow(Document& document, Screen& screen);
// A row scrolled in and drawn whole in the block's rendition: on the
// block's first or last line only part of it may belong to the block, and
// the row's cells are given as a redisplay gives them.
void HighlightScrolledInRow(Document& document, Screen& screen);
// RETURN opened a new line that carries no text yet: when it belongs to the
// block, its one reverse cell in column 1.
void MarkEmptyNewLine(Document& document, Screen& screen);
// On an empty line inside the block, one reverse cell at the cursor.
void MarkEmptyBlockLine(Document& document, Screen& screen);
// The cursor to row cursorRow, at its screen column (display/line_view.h).
void PlaceCursor(Document& document, Screen& screen);
// Shifts the view in steps of 30 until the cursor's column is in it (the
// screen's width); true when the view moved (the caller redraws).
bool FitViewToCursor(Document& document, const Screen& screen);
// The terminal's rendition for the block: reverse while the cursor is inside
// it, normal otherwise; reverseOn says which is in force.
void SetBlockRendition(Document& document, Screen& screen, bool reverse);

// The match at the cursor, `length` characters, shown emphasised (never
// beyond the last column) while replace asks whether to replace it.
void EmphasizeMatch(Document& document, Screen& screen, std::uint32_t length);

// SHIFT SELECT: no block any more. Both marks name no record, the flags and
// the block rendition are cleared, every attribute of the text area goes
// back to normal and the terminal's rendition with it. The columns stay.
void UndefineBlock(Document& document, Screen& screen);
// One mark goes and the other stays: a join took the marked line away. The
// block is no longer defined, so its highlighting and the reverse rendition
// go as with SHIFT SELECT.
void DropBeginMark(Document& document, Screen& screen);
void DropEndMark(Document& document, Screen& screen);

}  // namespace zek
