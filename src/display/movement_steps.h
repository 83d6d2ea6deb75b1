#pragma once
// What the movement commands' files share among themselves: the column rule
// of vertical moves, fitting the view to the cursor, and the line end.
#include <cstdint>

#include "core/editor.h"
#include "display/screen_image.h"
#include "text/line_walker.h"

namespace zek::movement {

inline constexpr int kTextRows = 22;
// The cursor's moves get past lines longer than the window holds.
inline constexpr LineWalker::LongLines kPassThrough = LineWalker::LongLines::kPassThrough;
inline constexpr int kViewWidth = 80;

// The line end of a record as a position inside it, on curCol's scale.
inline Offset LineEndPos(const TextSegment& text, Offset line) {
  return static_cast<Offset>(text.lineEnd(line) - line);
}
inline Offset CurrentLineEnd(const Editor& editor) {
  return LineEndPos(editor.text, editor.edit.curLine);
}
inline bool OnLineEnd(const Editor& editor) { return editor.edit.curCol >= CurrentLineEnd(editor); }
// The text column of the cursor, counting from 1.
inline int CursorColumn(const EditState& e) { return e.curCol - 3; }

// On the new line of a vertical move: back to the remembered position, and
// remember it again when this line is too short for it.
void ApplyColumnRule(Editor& editor);
// The record byte shown in screen column 1: text byte hOffset of the line.
Offset FirstByteInView(const Editor& editor);

}  // namespace zek::movement
