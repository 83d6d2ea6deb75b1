// The steps every movement command is built from: one line down or up with
// the block rendition, the column rule, fitting the view, and the moves
// across a line break.
#include "display/movement.h"

#include "console/control_strings.h"
#include "display/line_view.h"
#include "display/message_area.h"
#include "display/movement_steps.h"
#include "display/redisplay.h"
#include "edit/typing.h"
#include "text/line_walker.h"

namespace zek {

void StepDown(Document& document, Screen& screen) {
  EditState& e = document.edit;
  BlockMarks& b = document.block;
  if (e.curLine == b.blockEndLine) SetBlockRendition(document, screen, false);
  e.curLine = document.text.nextLink(e.curLine);
  ++e.lineNumber;
  if (e.curLine == b.blockBeginLine && b.blockEnded) SetBlockRendition(document, screen, true);
}

void StepUp(Document& document, Screen& screen) {
  EditState& e = document.edit;
  BlockMarks& b = document.block;
  if (e.curLine == b.blockBeginLine) SetBlockRendition(document, screen, false);
  e.curLine = document.text.prevLink(e.curLine);
  --e.lineNumber;
  if (e.curLine == b.blockEndLine && b.blockBegun) SetBlockRendition(document, screen, true);
}

namespace movement {

Offset ColumnGoal(const Document& document) {
  const EditState& e = document.edit;
  return e.wantCol != 0 ? e.wantCol : static_cast<Offset>(CursorColumn(document));
}

void ApplyColumnRule(Document& document, Offset goal) {
  EditState& e = document.edit;
  LineWalker(document, e.curLine, kPassThrough).BringBeginning();
  e.curCol = PositionAt(document, e.curLine, goal);
  e.wantCol = CursorColumn(document) == goal ? 0 : goal;
}

}  // namespace movement

void NextLineStart(Document& document, Screen& screen) {
  EditState& e = document.edit;
  Console& c = screen.console;
  StepDown(document, screen);
  e.curCol = kTextStart;
  if (e.hOffset != 1) {
    e.hOffset = 1;
    RowDown(document, screen);
    Redisplay(document, screen);
    c.MoveCursor(e.cursorRow, 1);
  } else if (e.cursorRow < screen.textRows()) {
    ++e.cursorRow;
    c.MoveCursor(e.cursorRow, 1);
  } else {
    // The region scrolls up by one and only the new bottom row is drawn.
    c.PutChar(vt::kNextLine);
    DrawLineText(document, screen, e.curLine);
    c.PutChar(vt::kCarriageReturn);
    MarkEmptyBlockLine(document, screen);
    HighlightScrolledInRow(document, screen);
    return;
  }
  MarkEmptyBlockLine(document, screen);
}

void PrevLineEnd(Document& document, Screen& screen) {
  EditState& e = document.edit;
  LineWalker previous(document, e.curLine, movement::kPassThrough);
  if (!previous.Prev()) return;
  StepUp(document, screen);
  e.curCol = movement::CurrentLineEnd(document);
  e.wantCol = 0;
  if (e.cursorRow > 1) {
    --e.cursorRow;
    if (FitViewToCursor(document, screen)) Redisplay(document, screen);
    PlaceCursor(document, screen);
  } else if (FitViewToCursor(document, screen)) {
    Redisplay(document, screen);
    PlaceCursor(document, screen);
  } else {
    // The region scrolls down by one; drawing the line leaves the cursor
    // right after its text, on the line end.
    screen.console.PutString(vt::kReverseIndex);
    screen.console.PutChar(vt::kCarriageReturn);
    DrawLineText(document, screen, e.curLine);
    MarkEmptyBlockLine(document, screen);
    HighlightScrolledInRow(document, screen);
  }
}

}  // namespace zek
