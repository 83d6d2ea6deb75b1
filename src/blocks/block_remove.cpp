// DO REMOVE: the block's lines leave the chain whole. Only two links change,
// whatever the block's size; its records stay behind as dead space for the
// next compaction.
#include "blocks/block_remove.h"

#include "blocks/block_commands.h"
#include "blocks/block_lines.h"
#include "console/control_strings.h"
#include "display/line_view.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "edit/erase.h"
#include "text/document.h"
#include "text/line_store.h"
#include "text/line_walker.h"
#include "text/paging.h"

namespace zek {
namespace {

// A block of every line in memory, with text outside on both sides, leaves
// the cursor no line, and bringing one in would first have to move the
// block's own lines out. So all its lines but the last go first; with the
// room that frees, the line after it comes in (or else the one before it),
// and then the last line goes too. False when no neighbour could come in:
// the block's last line then stays as the cursor's line.
bool RemoveEveryLineInMemory(Document& document, Screen& screen, const BlockLines& lines) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  const LineNumber beginNumber = e.lineNumber - static_cast<LineNumber>(lines.cursorIndex);
  const Offset wantCol = e.curCol;
  const Offset last = document.block.blockEndLine;
  text.setPrevLink(last, text.prevLink(document.block.blockBeginLine));
  UndefineBlock(document, screen);
  e.curLine = last;
  e.curCol = kTextStart;
  e.lineNumber = beginNumber;
  RecordsChanged(document);
  CompactText(document);

  bool after = false;
  if (text.nextLink(e.curLine) == kNextPagedOut) after = LineWalker(document, e.curLine).Next();
  bool before = false;
  if (!after && text.prevLink(e.curLine) == kPrevPagedOut)
    before = LineWalker(document, e.curLine).Prev();
  if (!after && !before) return false;
  const Offset prev = text.prevLink(e.curLine);
  const Offset next = text.nextLink(e.curLine);
  if (IsNextRecord(next)) text.setPrevLink(next, prev);
  if (IsPrevRecord(prev)) text.setNextLink(prev, next);
  e.curLine = after ? next : prev;
  e.lineNumber = after ? beginNumber : beginNumber - 1;
  e.curCol = wantCol;
  return true;
}

// Rows above the cursor that have no line any more move the cursor up.
void FitCursorRow(Document& document) {
  EditState& e = document.edit;
  LineWalker walk(document, e.curLine);
  int steps = 0;
  while (steps < e.cursorRow - 1 && walk.Prev()) ++steps;
  if (!walk.atTextEnd()) return;
  e.cursorRow = static_cast<std::uint16_t>(1 + steps);
}

// The cursor keeps its column on its new line where that is long enough
// (before a tab that covers it), else goes to the line's end; a column it
// does not stand on is remembered for vertical moves.
void FitCursorColumn(Document& document, int column) {
  EditState& e = document.edit;
  e.curCol = PositionAt(document, e.curLine, column);
  e.wantCol = CursorColumn(document) == column ? 0 : static_cast<Offset>(column);
}

void FitView(Document& document, const Screen& screen) {
  EditState& e = document.edit;
  e.hOffset = static_cast<std::uint16_t>(
      ViewFor(CursorColumn(document), e.hOffset, ViewRule::kBackOnly, screen.textColumns()));
}

}  // namespace

void RemoveBlock(Document& document, Screen& screen) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  CloseMessageArea(document, screen);
  const BlockMarks& b = document.block;
  if (text.prevLink(b.blockBeginLine) == kNoPrev && text.nextLink(b.blockEndLine) == kNoNext) {
    // A block of the whole text: what is left is the empty text, as after
    // erasing everything.
    EraseAll(document, screen);
    return;
  }
  const BlockLines lines = MeasureBlock(document);
  if (!lines.whole) {
    screen.console.Beep();
    return;
  }
  const int column = CursorColumn(document);
  const Offset prev = text.prevLink(b.blockBeginLine);
  const Offset next = text.nextLink(b.blockEndLine);
  e.textChanged = true;
  if (lines.cursor == BlockLines::Cursor::kInside && !IsPrevRecord(prev) && !IsNextRecord(next)) {
    if (!RemoveEveryLineInMemory(document, screen, lines)) screen.console.Beep();
    FitCursorColumn(document, column);
    FitCursorRow(document);
    FitView(document, screen);
    Redisplay(document, screen);
    PlaceCursor(document, screen);
    return;
  }
  switch (lines.cursor) {
    case BlockLines::Cursor::kInside: {
      const LineNumber beginNumber = e.lineNumber - static_cast<LineNumber>(lines.cursorIndex);
      const bool toPrev = IsPrevRecord(prev);
      e.curLine = toPrev ? prev : next;
      e.lineNumber = toPrev ? beginNumber - 1 : beginNumber;
      FitCursorColumn(document, column);
      break;
    }
    case BlockLines::Cursor::kAfterBlock:
      e.lineNumber -= static_cast<LineNumber>(lines.count);
      break;
    case BlockLines::Cursor::kBeforeBlock: break;
  }
  if (IsNextRecord(next)) text.setPrevLink(next, prev);
  if (IsPrevRecord(prev)) text.setNextLink(prev, next);
  RecordsChanged(document);

  UndefineBlock(document, screen);
  FitCursorRow(document);
  FitView(document, screen);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

}  // namespace zek
