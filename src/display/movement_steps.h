#pragma once
// What the movement commands' files share among themselves: the column rule
// of vertical moves, fitting the view to the cursor, and the line end.
#include <cstdint>

#include "display/screen.h"
#include "display/screen_image.h"
#include "text/document.h"
#include "text/line_walker.h"

namespace zek::movement {

// The cursor's moves get past lines longer than the window holds.
inline constexpr LineWalker::LongLines kPassThrough = LineWalker::LongLines::kPassThrough;

// The line end of a record as a position inside it, on curCol's scale.
inline Offset LineEndPos(const TextSegment& text, Offset line) {
  return static_cast<Offset>(text.lineEnd(line) - line);
}
inline Offset CurrentLineEnd(const Document& document) {
  return LineEndPos(document.text, document.edit.curLine);
}
inline bool OnLineEnd(const Document& document) {
  return document.edit.curCol >= CurrentLineEnd(document);
}
// The column a vertical move aims at: the remembered one, else the
// cursor's. Taken before the move walks, since bringing text in on the way
// may move the cursor's record and cut its line.
Offset ColumnGoal(const Document& document);
// On the new line of a vertical move: the cursor on the character that
// covers column `goal` (before a tab that covers it), or at the line end
// when the line is too short; `goal` is remembered whenever the cursor does
// not stand on it. Columns count from the line's first byte, so a beginning
// that a seam cut off comes in first.
void ApplyColumnRule(Document& document, Offset goal);

}  // namespace zek::movement
