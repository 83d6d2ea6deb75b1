// Moves by lines: one, ten, to the top and bottom row of the screen, and
// line by line until a key is pressed.
#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/movement.h"
#include "display/movement_steps.h"
#include "display/redisplay.h"
#include "display/status_line.h"
#include "text/line_walker.h"

namespace zek {

namespace {

// The new top row is drawn after the region has scrolled down by one.
void DrawNewTopRow(Editor& editor) {
  Console& c = editor.console;
  c.PutChar(vt::kReverseIndexByte);
  c.PutChar(vt::kCarriageReturn);
  if (FitViewToCursor(editor)) {
    Redisplay(editor);
    PlaceCursor(editor);
    return;
  }
  DrawLineText(editor, movement::FirstByteInView(editor));
  PlaceCursor(editor);
  MarkEmptyBlockLine(editor);
}

void DrawNewBottomRow(Editor& editor) {
  editor.console.PutChar(vt::kNextLine);
  if (FitViewToCursor(editor)) {
    Redisplay(editor);
    PlaceCursor(editor);
    return;
  }
  DrawLineText(editor, movement::FirstByteInView(editor));
  PlaceCursor(editor);  // row 22
  MarkEmptyBlockLine(editor);
}

}  // namespace

void LineUp(Editor& editor) {
  EditState& e = editor.edit;
  const Offset goal = movement::ColumnGoal(e);
  LineWalker target(editor, e.curLine, movement::kPassThrough);
  if (!target.Prev()) return;
  // Whole lines around the step, so that lineNumber goes down by exactly one
  // and the line scrolled in on row 1 is drawn complete: the line above the
  // target comes in too, and on row 1 the one above that. When nothing more
  // can come in, the step is still taken.
  {
    LineWalker above(editor, target.line());
    if (above.Prev() && e.cursorRow == 1) above.Prev();
  }

  StepUp(editor);
  movement::ApplyColumnRule(editor, goal);
  if (e.cursorRow > 1) {
    --e.cursorRow;
    if (FitViewToCursor(editor)) Redisplay(editor);
    PlaceCursor(editor);
  } else {
    DrawNewTopRow(editor);
  }
}

void LineDown(Editor& editor) {
  EditState& e = editor.edit;
  const Offset goal = movement::ColumnGoal(e);
  LineWalker target(editor, e.curLine, movement::kPassThrough);
  if (!target.Next()) return;
  // From row 22 the new line is drawn on the scrolled-in row, so it must be
  // whole first: a line cut by the seam continues in the temporary file.
  if (e.cursorRow >= movement::kTextRows) target.BringWhole();

  StepDown(editor);
  movement::ApplyColumnRule(editor, goal);
  if (e.cursorRow < movement::kTextRows) {
    ++e.cursorRow;
    if (FitViewToCursor(editor)) Redisplay(editor);
    PlaceCursor(editor);
  } else {
    DrawNewBottomRow(editor);
  }
}

void TopOfScreen(Editor& editor) {
  EditState& e = editor.edit;
  if (e.cursorRow <= 1) return;
  const Offset goal = movement::ColumnGoal(e);
  // The walk is made first, so that nothing changes before it is known how
  // far it gets.
  const int wanted = e.cursorRow - 1;
  int steps = 0;
  {
    LineWalker walk(editor, e.curLine, movement::kPassThrough);
    while (steps < wanted && walk.Prev()) ++steps;
  }
  for (int i = 0; i < steps; ++i) StepUp(editor);
  e.cursorRow = 1;
  movement::ApplyColumnRule(editor, goal);
  // A short walk means row 1 did not show the line reached.
  if (FitViewToCursor(editor) || steps < wanted) Redisplay(editor);
  PlaceCursor(editor);
}

void BottomOfScreen(Editor& editor) {
  EditState& e = editor.edit;
  const int wanted = movement::kTextRows - e.cursorRow;
  if (wanted <= 0) return;
  const Offset goal = movement::ColumnGoal(e);
  int steps = 0;
  {
    LineWalker walk(editor, e.curLine, movement::kPassThrough);
    while (steps < wanted && walk.Next()) ++steps;
  }
  for (int i = 0; i < steps; ++i) {
    StepDown(editor);
    ++e.cursorRow;
  }
  movement::ApplyColumnRule(editor, goal);
  if (FitViewToCursor(editor)) Redisplay(editor);
  PlaceCursor(editor);
}

namespace {

constexpr int kTenLines = 10;

// Repeats a line move, showing the line number as it goes, until a key is
// pressed (the key is consumed) or the file ends. A move that could not be
// made (the text behind a seam could not come in) ends it as well.
template <typename AtEnd>
void MoveUntilKey(Editor& editor, void (*move)(Editor&), AtEnd atEnd) {
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const LineNumber before = editor.edit.lineNumber;
    move(editor);
    ShowLineColumn(editor);
    if (editor.console.PollKey().kind != KeyInput::Event::Kind::kNothing) return;
    if (atEnd() || editor.edit.lineNumber == before) return;
  }
}

}  // namespace

void TenLinesUp(Editor& editor) {
  for (int i = 0; i < kTenLines; ++i) LineUp(editor);
}

void TenLinesDown(Editor& editor) {
  for (int i = 0; i < kTenLines; ++i) LineDown(editor);
}

void UpUntilKey(Editor& editor) {
  MoveUntilKey(editor, LineUp,
               [&editor] { return editor.text.prevLink(editor.edit.curLine) == kNoPrev; });
}

void DownUntilKey(Editor& editor) {
  MoveUntilKey(editor, LineDown,
               [&editor] { return editor.text.nextLink(editor.edit.curLine) == kNoNext; });
}

}  // namespace zek
