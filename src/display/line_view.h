#pragma once
// Positions and columns of the cursor's line, and the rule of the horizontal
// view. A position is a byte offset in a record on curCol's scale (kTextStart
// is the first text byte); a column is a screen column of the line, counted
// from 1 as hOffset counts them. A tab is one stored byte that takes the
// columns to its next stop, so the two differ: every conversion goes through
// text/columns.h here, reading the stored bytes in the text's mode
// (ByteModeOf its form), and every sum of hOffset and a screen width is
// ViewFor's.
#include <string>

#include "text/document.h"

namespace zek {

// The text of `record` from its first text byte up to position `end` (at
// most its line end), as the column module reads a line.
std::string LineTextBefore(const TextSegment& text, Offset record, Offset end);
// The whole text of `record`, without its end bytes.
std::string LineText(const TextSegment& text, Offset record);
// The text of the cursor's line as the screen shows it, also while it is
// open: the record up to the cursor, then in insert mode the line tail.
std::string CursorLineText(const Document& document);

// The column of the character at `position` of `record`; past the text,
// the column after its last character.
int ColumnAt(const Document& document, Offset record, Offset position);
// The position of the character that covers `column` of `record`: before a
// tab that covers it, never inside; the line end past the last column.
Offset PositionAt(const Document& document, Offset record, int column);
// The record positions of the character boundaries next to `position` on
// the cursor's line (open or closed): the end of the character there, and
// the start of the one before it. The cursor steps over whole characters.
Offset NextCharPosition(const Document& document, Offset position);
Offset PrevCharPosition(const Document& document, Offset position);
// The record position of the start of the character on the cursor's line
// that holds `position`.
Offset CharStartPosition(const Document& document, Offset position);

// The cursor's column, and its screen column in the view (one past the
// last column just after typing into the last column).
int CursorColumn(const Document& document);
int CursorScreenColumn(const Document& document);

// The one rule of the horizontal view: hOffset is 1 plus a multiple of 30,
// and text column c is shown when hOffset <= c <= hOffset + width - 1, the
// width being the text area's (the screen's columns, W below; 80 on the
// classic screen). The rules below are the ways commands bring `column` into
// view from `hOffset`.
enum class ViewRule {
  kFollow,        // the least change of steps that shows the column
  kFromStart,     // the first view from column 1 on that shows it
  kJoin,          // DEL's join: unscrolled up to column W, else the join point
                  // between screen columns W - 30 and W - 1
  kBackOnly,      // back only, as far as the column needs
  kFollowBeyond,  // as kFollow, but the column just right of the view (the
                  // cursor after typing into screen column W) counts as shown
  kEndOfText,     // BOTTOM OF FILE: as kFromStart, but the line end from screen
                  // column W - 2 on opens the next view already
  kTyped,         // typing: one step on once the cursor passes screen column W + 1
  kTypedSpace     // TAB's spaces: one step on once it passes screen column W + 2
};
int ViewFor(int column, int hOffset, ViewRule rule, int width);
// The screen column of text column `column` in the view from `hOffset`.
int ScreenColumnOf(int column, int hOffset);
// The text column just right of the view `width` columns wide, which a
// deletion brings into its last screen column.
int ColumnPastView(int hOffset, int width);

}  // namespace zek
