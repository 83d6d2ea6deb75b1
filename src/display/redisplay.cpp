#include "display/redisplay.h"

#include "console/control_strings.h"
#include "core/editor.h"
#include "display/screen_image.h"
#include "text/paging.h"

namespace zek {
namespace {

// The record shown on row 1; false after bringing text in (the caller starts
// again from curLine).
bool FindTopLine(Editor& editor, Offset& top) {
  top = editor.edit.curLine;
  for (int steps = editor.edit.cursorRow - 1; steps > 0; --steps) {
    Offset prev = editor.text.prevLink(top);
    if (prev == kNoPrev) break;
    if (prev == kPrevPagedOut) {
      // When nothing more can come in, the window's first line is the top.
      if (PageInBefore(editor)) return false;
      break;
    }
    top = prev;
  }
  return true;
}

// Lays the visible lines out; false when text had to be brought in first.
bool LayOut(Editor& editor, ScreenImage& image) {
  Offset line;
  if (!FindTopLine(editor, line)) return false;
  for (auto& row : image) row.fill(0);

  const TextSegment& text = editor.text;
  const int h = editor.edit.hOffset;
  for (int row = 0; row < kTextRows; ++row) {
    // A line whose record end lies among its first hOffset text bytes does not
    // reach the view.
    bool reaches = true;
    for (int i = 0; i < h; ++i) {
      if (text.byte(static_cast<Offset>(line + kTextStart + i)) == kRecordEnd) {
        reaches = false;
        break;
      }
    }
    if (reaches) {
      Offset at = static_cast<Offset>(line + kTextStart + h - 1);
      for (int col = 0; col < kTextCols; ++col, ++at) {
        std::uint8_t b = text.byte(at);
        if (b == kLineEndMark || b == kRecordEnd || b == 0) break;
        image[row][col] = TextGlyph(b);
      }
    }
    Offset next = text.nextLink(line);
    if (next == kNoNext) break;
    if (next == kNextPagedOut) {
      if (PageInAfter(editor)) return false;
      break;  // nothing more can come in: the rows below stay empty
    }
    line = next;
  }
  return true;
}

}  // namespace

void Redisplay(Editor& editor) {
  ScreenImage image;
  while (!LayOut(editor, image)) {
  }
  Terminal& t = editor.console.terminal();
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextCols; ++col) t.SetGlyph(row, col, image[row][col]);
  }
  HighlightBlock(editor);
}

void PlaceCursor(Editor& editor) {
  editor.console.MoveCursor(editor.edit.cursorRow, editor.edit.curCol - 2 - editor.edit.hOffset);
}

bool FitViewToCursor(Editor& editor) {
  EditState& e = editor.edit;
  const int column = e.curCol - 3;
  int h = e.hOffset;
  while (column < h && h > kViewStep) h -= kViewStep;
  while (column > h + kTextCols - 1) h += kViewStep;
  const bool moved = h != e.hOffset;
  e.hOffset = static_cast<std::uint16_t>(h);
  return moved;
}

void SetBlockRendition(Editor& editor, bool reverse) {
  editor.block.reverseOn = reverse;
  editor.console.PutString(reverse ? vt::kReverse : vt::kNormal);
}

void MarkEmptyBlockLine(Editor& editor) {
  if (!editor.block.reverseOn) return;
  std::uint8_t first = editor.text.byte(static_cast<Offset>(editor.edit.curLine + kTextStart));
  if (first == kLineEndMark || first == kRecordEnd) {
    editor.console.PutChar(' ');
    editor.console.PutChar(vt::kBackspace);
  }
}

}  // namespace zek
