// Moves that show a new screen: by screens, to the ends of the file and to a
// numbered line.
#include "console/control_strings.h"
#include "display/count_entry.h"
#include "display/message_area.h"
#include "display/movement.h"
#include "display/movement_steps.h"
#include "display/redisplay.h"
#include "display/status_line.h"
#include "text/bulk_move.h"
#include "text/line_store.h"
#include "text/line_walker.h"
#include "text/paging.h"

namespace zek {

namespace {

constexpr char kGoToPrompt[] = "\x1b[1mGo to what line? \x1b[0m$";
// A jump puts its line at most this many rows below the top.
constexpr int kJumpRowsAbove = 10;

void ShowNewScreen(Editor& editor, Offset goal) {
  movement::ApplyColumnRule(editor, goal);
  FitViewToCursor(editor);
  Redisplay(editor);
  PlaceCursor(editor);
}

// The row for the line a jump reached: one more than the lines before it, at
// most 11. Earlier text is brought in when the count meets its seam, so that
// the row always has lines above it.
std::uint16_t RowAfterJump(Editor& editor) {
  LineWalker walk(editor, editor.edit.curLine);
  int before = 0;
  while (before < kJumpRowsAbove && walk.Prev()) ++before;
  return static_cast<std::uint16_t>(1 + before);
}

// The lines of a new screen brought in, those on the first and the last row
// whole too (a seam of the window may cut them, wherever a jump left it).
void BringJumpScreenIn(Editor& editor) {
  BringScreenIn(editor);
  LineWalker top(editor, editor.edit.curLine);
  for (int row = editor.edit.cursorRow; row > 1 && top.PrevInMemory(); --row) {
  }
  top.BringWhole();
  LineWalker bottom(editor, top.line());
  for (int row = 1; row < movement::kTextRows && bottom.NextInMemory(); ++row) {
  }
  bottom.BringWhole();
}

// A jump ends on a new screen, its lines brought in while the busy message
// of the jump still shows, so that the message shows once.
void ShowJumpScreen(Editor& editor, OneBusyMessage& busy) {
  BringJumpScreenIn(editor);
  busy.End();
  Redisplay(editor);
  PlaceCursor(editor);
}

}  // namespace

// The screens carry the cursor along, so that they pass a line longer than
// the window holds; the column is the goal of the move, as for one line.
void PrevScreen(Editor& editor) {
  EditState& e = editor.edit;
  const Offset goal = movement::ColumnGoal(e);
  LineWalker walk = LineWalker::CarryingCursor(editor);
  LineNumber number = e.lineNumber;
  for (int i = 0; i < movement::kTextRows && walk.Prev(); ++i) --number;
  // The cursor keeps its row unless the file begins above it: the first
  // line then goes on row 1.
  int row = e.cursorRow;
  {
    LineWalker top(editor, walk.line());
    for (int toGo = row - 1; toGo > 0; --toGo) {
      if (!top.Prev()) {
        row -= toGo;
        break;
      }
    }
  }
  e.lineNumber = number;
  e.cursorRow = static_cast<std::uint16_t>(row);
  ShowNewScreen(editor, goal);
}

void NextScreen(Editor& editor) {
  EditState& e = editor.edit;
  const Offset goal = movement::ColumnGoal(e);
  LineWalker walk = LineWalker::CarryingCursor(editor);
  LineNumber number = e.lineNumber;
  for (int i = 0; i < movement::kTextRows && walk.Next(); ++i) ++number;
  e.lineNumber = number;
  ShowNewScreen(editor, goal);
}

void TopOfFile(Editor& editor) {
  EditState& e = editor.edit;
  OneBusyMessage busy(editor);
  BringLineIn(editor, 1);
  e.wantCol = 0;
  e.curCol = kTextStart;
  e.cursorRow = 1;
  e.hOffset = 1;
  BringJumpScreenIn(editor);
  busy.End();
  Redisplay(editor);
  editor.console.PutString(vt::kHome);
}

void BottomOfFile(Editor& editor) {
  EditState& e = editor.edit;
  OneBusyMessage busy(editor);
  BringLineIn(editor, kLastLine);
  e.curCol = movement::CurrentLineEnd(editor);
  // The smallest view 1 + 30k with curCol <= 80 + 30k: measured on the
  // record position, so a line end from column 78 on opens the next view.
  int h = 1;
  while (e.curCol > h + movement::kViewWidth - 1) h += kViewStep;
  e.hOffset = static_cast<std::uint16_t>(h);
  e.cursorRow = RowAfterJump(editor);
  e.wantCol = 0;
  ShowJumpScreen(editor, busy);
}

void GoToLine(Editor& editor) {
  EditState& e = editor.edit;
  LineNumberField field{};
  ClearMessageRow(editor);
  OpenMessageArea(editor);
  editor.console.PutString(kGoToPrompt);
  const CountEntry entry = ReadCount(editor, field);
  CloseMessageArea(editor);
  ShowStatus(editor);
  if (entry == CountEntry::kCancelled) return;

  const LineNumber target = ParseCount(field);
  if (target == e.lineNumber) return;
  OneBusyMessage busy(editor);
  BringLineIn(editor, target);
  e.wantCol = 0;
  e.curCol = kTextStart;
  e.hOffset = 1;
  e.cursorRow = RowAfterJump(editor);
  ShowJumpScreen(editor, busy);
}

}  // namespace zek
