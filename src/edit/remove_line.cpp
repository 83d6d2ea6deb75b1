// SHIFT REMOVE: the cursor's line taken out; the terminal deletes its row
// and the line that now belongs on the last text row is drawn there.
#include "edit/remove_line.h"

#include "console/control_strings.h"
#include "display/line_view.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "edit/line_edits.h"
#include "edit/open_line.h"
#include "text/document.h"
#include "text/line_store.h"
#include "text/line_walker.h"

namespace zek {
namespace {

using namespace edit;

Offset LineEndPos(const TextSegment& text, Offset line) {
  return static_cast<Offset>(text.lineEnd(line) - line);
}

// The last text row after "\e[1M": the line textRows + 1 - cursorRow lines
// below the cursor's
// (which is still linked), when the file has it.
void RefillBottomRow(Document& document, Screen& screen) {
  const EditState& e = document.edit;
  LineWalker walk(document, e.curLine);
  // A line that is there but cannot come in now leaves the row empty for
  // want of memory: it is drawn once text has come in.
  auto leaveShort = [&document, &screen] {
    screen.screenShort = true;
    screen.pageInsWhenShown = document.pageIns;
  };
  const int below = screen.textRows() + 1 - e.cursorRow;
  for (int i = 0; i < below; ++i) {
    if (!walk.Next()) {
      if (!walk.atTextEnd()) leaveShort();
      return;
    }
  }
  walk.BringWhole();
  if (!walk.inMemory()) {
    leaveShort();
    return;
  }
  Console& c = screen.console;
  const Offset line = walk.line();
  c.PutString(vt::kSaveCursor);
  c.MoveCursor(screen.textRows(), 1);
  // Drawn in normal rendition; the block's cells are given theirs after.
  if (document.block.reverseOn) c.PutString(vt::kNormal);
  DrawLineText(document, screen, line);
  c.PutString(vt::kRestoreCursor);
  c.PutString(document.block.reverseOn ? vt::kReverse : vt::kNormal);
}

// Brings in what the removal needs: the next line, where the cursor goes,
// and, for an end mark that moves up, the previous one.
bool BringNeighbours(Document& document, bool needPrevious) {
  for (int tries = 0; tries < 3; ++tries) {
    const TextSegment& text = document.text;
    const Offset prev = text.prevLink(document.edit.curLine);
    const Offset next = text.nextLink(document.edit.curLine);
    const bool prevOut = needPrevious && prev == kPrevPagedOut;
    if (!prevOut && next != kNextPagedOut) return true;
    LineWalker walk(document, document.edit.curLine);
    if (next == kNextPagedOut && !walk.Next()) return false;
    LineWalker back(document, document.edit.curLine);
    if (prevOut && !back.Prev()) return false;
  }
  return false;
}

}  // namespace

void RemoveLine(Document& document, Screen& screen) {
  EditState& e = document.edit;
  TextSegment& text = document.text;
  BlockMarks& b = document.block;
  Console& c = screen.console;
  if (e.lineOpen) CloseLine(document, screen);
  if (!CursorLineEditable(document, screen)) return;
  RecordsChanged(document);
  e.textChanged = true;
  c.PutString(vt::kDeleteLine);
  RefillBottomRow(document, screen);
  const Offset line = e.curLine;
  const bool holdsBegin = b.blockBeginLine == line;
  const bool holdsEnd = b.blockEndLine == line;
  if (!BringNeighbours(document, holdsEnd && !holdsBegin)) {
    // The text around cannot come in: nothing is removed.
    c.Beep();
    Redisplay(document, screen);
    PlaceCursor(document, screen);
    return;
  }
  const Offset prev = text.prevLink(e.curLine);
  const Offset next = text.nextLink(e.curLine);

  if (prev == kNoPrev && next == kNoNext) {
    c.MoveCursor(screen.textRows(), screen.textColumns());
    c.PutString(vt::kEraseToCursor);
    c.PutString(vt::kHome);
    UndefineBlock(document, screen);
    MakeEmptyText(document);
    return;
  }

  if (holdsBegin && holdsEnd) {
    UndefineBlock(document, screen);
  } else if (holdsBegin) {
    // The block now begins on the line that takes this one's place; the
    // last line stays, emptied.
    if (IsNextRecord(next)) {
      b.blockBeginLine = next;
    } else {
      b.blockBeginCol = kTextStart;
    }
  } else if (holdsEnd) {
    if (IsPrevRecord(prev)) {
      b.blockEndLine = prev;
      b.blockEndCol = LineEndPos(text, prev);
      SetBlockRendition(document, screen, false);
    } else {
      // No line before to end the block on.
      UndefineBlock(document, screen);
    }
  }

  if (next == kNoNext) {
    // The file's last line is emptied, not unlinked.
    const Offset end = text.recordEnd(line);
    text.setByte(static_cast<Offset>(line + kTextStart), kRecordEnd);
    for (Offset at = static_cast<Offset>(line + kTextStart + 1); at <= end && at > line; ++at) {
      text.setByte(at, 0);
    }
    e.curCol = kTextStart;
    if (e.hOffset != 1) {
      e.hOffset = 1;
      Redisplay(document, screen);
      c.MoveCursor(e.cursorRow, 1);
    } else {
      c.PutChar(vt::kCarriageReturn);
    }
    ClampMarks(document);
    ShowBlock(document, screen);
    return;
  }

  // The cursor keeps its column on the successor, on the character that
  // covers it or at a shorter line's end: never right of where it was, so
  // the view can only have to go back.
  const int column = CursorColumn(document);
  text.setPrevLink(next, prev);
  if (IsPrevRecord(prev)) text.setNextLink(prev, next);
  e.curLine = next;
  e.curCol = PositionAt(document, next, column);
  const int h =
      ViewFor(CursorColumn(document), e.hOffset, ViewRule::kBackOnly, screen.textColumns());
  const bool redraw = h != e.hOffset;
  e.hOffset = static_cast<std::uint16_t>(h);
  ClampMarks(document);
  // The begin mark come down onto the end mark's line keeps its column only
  // up to the end: past it, the block's first character there is the
  // line's first.
  if (holdsBegin && b.blockEndLine == next && b.blockBeginCol != kMarkInTail &&
      b.blockBeginCol > b.blockEndCol) {
    b.blockBeginCol = kTextStart;
  }
  if (redraw) {
    Redisplay(document, screen);
  } else {
    ShowBlock(document, screen);
  }
  PlaceCursor(document, screen);
}

}  // namespace zek
