// The steps every movement command is built from: one line down or up with
// the block rendition, the column rule, fitting the view, and the moves
// across a line break.
#include "display/movement.h"

#include "console/control_strings.h"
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

void ApplyColumnRule(Document& document, Offset goal) {
  EditState& e = document.edit;
  LineWalker(document, e.curLine, kPassThrough).BringBeginning();
  e.curCol = goal;
  e.wantCol = 0;
  const Offset end = CurrentLineEnd(document);
  if (end < goal) {
    e.wantCol = goal;
    e.curCol = end;
  }
}

Offset FirstByteInView(const Document& document) {
  return static_cast<Offset>(document.edit.curLine + document.edit.hOffset + 3);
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
    DrawLineText(document, screen, static_cast<Offset>(e.curLine + kTextStart));
    c.PutChar(vt::kCarriageReturn);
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
    if (FitViewToCursor(document)) Redisplay(document, screen);
    PlaceCursor(document, screen);
  } else if (FitViewToCursor(document)) {
    Redisplay(document, screen);
    PlaceCursor(document, screen);
  } else {
    // The region scrolls down by one; drawing the line leaves the cursor
    // right after its text, on the line end.
    screen.console.PutString(vt::kReverseIndex);
    screen.console.PutChar(vt::kCarriageReturn);
    DrawLineText(document, screen, movement::FirstByteInView(document));
    MarkEmptyBlockLine(document, screen);
  }
}

}  // namespace zek
