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
void DrawNewTopRow(Document& document, Screen& screen) {
  Console& c = screen.console;
  c.PutChar(vt::kReverseIndexByte);
  c.PutChar(vt::kCarriageReturn);
  if (FitViewToCursor(document, screen)) {
    Redisplay(document, screen);
    PlaceCursor(document, screen);
    return;
  }
  DrawLineText(document, screen, document.edit.curLine);
  PlaceCursor(document, screen);
  MarkEmptyBlockLine(document, screen);
  HighlightScrolledInRow(document, screen);
}

void DrawNewBottomRow(Document& document, Screen& screen) {
  screen.console.PutChar(vt::kNextLine);
  if (FitViewToCursor(document, screen)) {
    Redisplay(document, screen);
    PlaceCursor(document, screen);
    return;
  }
  DrawLineText(document, screen, document.edit.curLine);
  PlaceCursor(document, screen);  // the last text row
  MarkEmptyBlockLine(document, screen);
  HighlightScrolledInRow(document, screen);
}

}  // namespace

void LineUp(Document& document, Screen& screen) {
  EditState& e = document.edit;
  const Offset goal = movement::ColumnGoal(document);
  LineWalker target(document, e.curLine, movement::kPassThrough);
  if (!target.Prev()) return;
  // Whole lines around the step, so that lineNumber goes down by exactly one
  // and the line scrolled in on row 1 is drawn complete: the line above the
  // target comes in too, and on row 1 the one above that. When nothing more
  // can come in, the step is still taken.
  {
    LineWalker above(document, target.line());
    if (above.Prev() && e.cursorRow == 1) above.Prev();
  }

  StepUp(document, screen);
  movement::ApplyColumnRule(document, goal);
  if (e.cursorRow > 1) {
    --e.cursorRow;
    if (FitViewToCursor(document, screen)) Redisplay(document, screen);
    PlaceCursor(document, screen);
  } else {
    DrawNewTopRow(document, screen);
  }
}

void LineDown(Document& document, Screen& screen) {
  EditState& e = document.edit;
  const Offset goal = movement::ColumnGoal(document);
  LineWalker target(document, e.curLine, movement::kPassThrough);
  if (!target.Next()) return;
  // From the last text row the new line is drawn on the scrolled-in row, so it must be
  // whole first: a line cut by the seam continues in the temporary file.
  if (e.cursorRow >= screen.textRows()) target.BringWhole();

  StepDown(document, screen);
  movement::ApplyColumnRule(document, goal);
  if (e.cursorRow < screen.textRows()) {
    ++e.cursorRow;
    if (FitViewToCursor(document, screen)) Redisplay(document, screen);
    PlaceCursor(document, screen);
  } else {
    DrawNewBottomRow(document, screen);
  }
}

void TopOfScreen(Document& document, Screen& screen) {
  EditState& e = document.edit;
  if (e.cursorRow <= 1) return;
  const Offset goal = movement::ColumnGoal(document);
  // The walk is made first, so that nothing changes before it is known how
  // far it gets.
  const int wanted = e.cursorRow - 1;
  int steps = 0;
  {
    LineWalker walk(document, e.curLine, movement::kPassThrough);
    while (steps < wanted && walk.Prev()) ++steps;
  }
  for (int i = 0; i < steps; ++i) StepUp(document, screen);
  e.cursorRow = 1;
  movement::ApplyColumnRule(document, goal);
  // A short walk means row 1 did not show the line reached.
  if (FitViewToCursor(document, screen) || steps < wanted) Redisplay(document, screen);
  PlaceCursor(document, screen);
}

void BottomOfScreen(Document& document, Screen& screen) {
  EditState& e = document.edit;
  const int wanted = screen.textRows() - e.cursorRow;
  if (wanted <= 0) return;
  const Offset goal = movement::ColumnGoal(document);
  int steps = 0;
  {
    LineWalker walk(document, e.curLine, movement::kPassThrough);
    while (steps < wanted && walk.Next()) ++steps;
  }
  for (int i = 0; i < steps; ++i) {
    StepDown(document, screen);
    ++e.cursorRow;
  }
  movement::ApplyColumnRule(document, goal);
  if (FitViewToCursor(document, screen)) Redisplay(document, screen);
  PlaceCursor(document, screen);
}

namespace {

constexpr int kTenLines = 10;

// Repeats a line move, showing the line number as it goes, until a key is
// pressed (the key is consumed) or the file ends. A move that could not be
// made (the text behind a seam could not come in) ends it as well.
template <typename AtEnd>
void MoveUntilKey(Document& document, Screen& screen, void (*move)(Document&, Screen&),
                  AtEnd atEnd) {
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const LineNumber before = document.edit.lineNumber;
    move(document, screen);
    ShowLineColumn(document, screen);
    if (screen.console.PollKey().kind != KeyInput::Event::Kind::kNothing) return;
    if (atEnd() || document.edit.lineNumber == before) return;
  }
}

}  // namespace

void TenLinesUp(Document& document, Screen& screen) {
  for (int i = 0; i < kTenLines; ++i) LineUp(document, screen);
}

void TenLinesDown(Document& document, Screen& screen) {
  for (int i = 0; i < kTenLines; ++i) LineDown(document, screen);
}

void UpUntilKey(Document& document, Screen& screen) {
  MoveUntilKey(document, screen, LineUp,
               [&document] { return document.text.prevLink(document.edit.curLine) == kNoPrev; });
}

void DownUntilKey(Document& document, Screen& screen) {
  MoveUntilKey(document, screen, LineDown,
               [&document] { return document.text.nextLink(document.edit.curLine) == kNoNext; });
}

}  // namespace zek
