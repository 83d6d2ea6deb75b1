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

void StepDown(Editor& editor) {
  EditState& e = editor.edit;
  BlockMarks& b = editor.block;
  if (e.curLine == b.blockEndLine) SetBlockRendition(editor, false);
  e.curLine = editor.text.nextLink(e.curLine);
  ++e.lineNumber;
  if (e.curLine == b.blockBeginLine && b.blockEnded) SetBlockRendition(editor, true);
}

void StepUp(Editor& editor) {
  EditState& e = editor.edit;
  BlockMarks& b = editor.block;
  if (e.curLine == b.blockBeginLine) SetBlockRendition(editor, false);
  e.curLine = editor.text.prevLink(e.curLine);
  --e.lineNumber;
  if (e.curLine == b.blockEndLine && b.blockBegun) SetBlockRendition(editor, true);
}

namespace movement {

void ApplyColumnRule(Editor& editor, Offset goal) {
  EditState& e = editor.edit;
  LineWalker(editor, e.curLine, kPassThrough).BringBeginning();
  e.curCol = goal;
  e.wantCol = 0;
  const Offset end = CurrentLineEnd(editor);
  if (end < goal) {
    e.wantCol = goal;
    e.curCol = end;
  }
}

Offset FirstByteInView(const Editor& editor) {
  return static_cast<Offset>(editor.edit.curLine + editor.edit.hOffset + 3);
}

}  // namespace movement

void NextLineStart(Editor& editor) {
  EditState& e = editor.edit;
  Console& c = editor.console;
  StepDown(editor);
  e.curCol = kTextStart;
  if (e.hOffset != 1) {
    e.hOffset = 1;
    RowDown(editor);
    Redisplay(editor);
    c.MoveCursor(e.cursorRow, 1);
  } else if (e.cursorRow < movement::kTextRows) {
    ++e.cursorRow;
    c.MoveCursor(e.cursorRow, 1);
  } else {
    // The region scrolls up by one and only the new bottom row is drawn.
    c.PutChar(vt::kNextLine);
    DrawLineText(editor, static_cast<Offset>(e.curLine + kTextStart));
    c.PutChar(vt::kCarriageReturn);
  }
  MarkEmptyBlockLine(editor);
}

void PrevLineEnd(Editor& editor) {
  EditState& e = editor.edit;
  LineWalker previous(editor, e.curLine, movement::kPassThrough);
  if (!previous.Prev()) return;
  StepUp(editor);
  e.curCol = movement::CurrentLineEnd(editor);
  e.wantCol = 0;
  if (e.cursorRow > 1) {
    --e.cursorRow;
    if (FitViewToCursor(editor)) Redisplay(editor);
    PlaceCursor(editor);
  } else if (FitViewToCursor(editor)) {
    Redisplay(editor);
    PlaceCursor(editor);
  } else {
    // The region scrolls down by one; drawing the line leaves the cursor
    // right after its text, on the line end.
    editor.console.PutString(vt::kReverseIndex);
    editor.console.PutChar(vt::kCarriageReturn);
    DrawLineText(editor, movement::FirstByteInView(editor));
    MarkEmptyBlockLine(editor);
  }
}

}  // namespace zek
