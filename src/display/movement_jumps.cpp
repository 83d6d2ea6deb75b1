// Moves that show a new screen: by screens, to the ends of the file and to a
// numbered line.
#include "console/control_strings.h"
#include "display/count_entry.h"
#include "display/line_view.h"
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
void ShowNewScreen(Document& document, Screen& screen, Offset goal) {
  movement::ApplyColumnRule(document, goal);
  FitViewToCursor(document, screen);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

// The row for the line a jump reached: one more than the lines before it, at
// most the row above the middle (11 of 22). Earlier text is brought in when
// the count meets its seam, so that the row always has lines above it.
std::uint16_t RowAfterJump(Document& document, const Screen& screen) {
  const int rowsAbove = screen.middleRow() - 2;
  LineWalker walk(document, document.edit.curLine);
  int before = 0;
  while (before < rowsAbove && walk.Prev()) ++before;
  return static_cast<std::uint16_t>(1 + before);
}

// The lines of a new screen brought in, those on the first and the last row
// whole too (a seam of the window may cut them, wherever a jump left it).
void BringJumpScreenIn(Document& document, const Screen& screen) {
  const int textRows = screen.textRows();
  BringScreenIn(document, textRows);
  LineWalker top(document, document.edit.curLine);
  for (int row = document.edit.cursorRow; row > 1 && top.PrevInMemory(); --row) {
  }
  top.BringWhole();
  LineWalker bottom(document, top.line());
  for (int row = 1; row < textRows && bottom.NextInMemory(); ++row) {
  }
  bottom.BringWhole();
}

// A jump ends on a new screen, its lines brought in while the busy message
// of the jump still shows, so that the message shows once.
void ShowJumpScreen(Document& document, Screen& screen, OneBusyMessage& busy) {
  BringJumpScreenIn(document, screen);
  busy.End();
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

}  // namespace

// The screens carry the cursor along, so that they pass a line longer than
// the window holds; the column is the goal of the move, as for one line.
void PrevScreen(Document& document, Screen& screen) {
  EditState& e = document.edit;
  const Offset goal = movement::ColumnGoal(document);
  LineWalker walk = LineWalker::CarryingCursor(document);
  LineNumber number = e.lineNumber;
  for (int i = 0; i < screen.textRows() && walk.Prev(); ++i) --number;
  // The cursor keeps its row unless the file begins above it: the first
  // line then goes on row 1.
  int row = e.cursorRow;
  {
    LineWalker top(document, walk.line());
    for (int toGo = row - 1; toGo > 0; --toGo) {
      if (!top.Prev()) {
        row -= toGo;
        break;
      }
    }
  }
  e.lineNumber = number;
  e.cursorRow = static_cast<std::uint16_t>(row);
  ShowNewScreen(document, screen, goal);
}

void NextScreen(Document& document, Screen& screen) {
  EditState& e = document.edit;
  const Offset goal = movement::ColumnGoal(document);
  LineWalker walk = LineWalker::CarryingCursor(document);
  LineNumber number = e.lineNumber;
  for (int i = 0; i < screen.textRows() && walk.Next(); ++i) ++number;
  e.lineNumber = number;
  ShowNewScreen(document, screen, goal);
}

void TopOfFile(Document& document, Screen& screen) {
  EditState& e = document.edit;
  OneBusyMessage busy(document);
  BringLineIn(document, 1);
  e.wantCol = 0;
  e.curCol = kTextStart;
  e.cursorRow = 1;
  e.hOffset = 1;
  BringJumpScreenIn(document, screen);
  busy.End();
  Redisplay(document, screen);
  screen.console.PutString(vt::kHome);
}

void BottomOfFile(Document& document, Screen& screen) {
  EditState& e = document.edit;
  OneBusyMessage busy(document);
  BringLineIn(document, kLastLine);
  e.curCol = movement::CurrentLineEnd(document);
  e.hOffset = static_cast<std::uint16_t>(
      ViewFor(CursorColumn(document), e.hOffset, ViewRule::kEndOfText, screen.textColumns()));
  e.cursorRow = RowAfterJump(document, screen);
  e.wantCol = 0;
  ShowJumpScreen(document, screen, busy);
}

void GoToLine(Document& document, Screen& screen) {
  EditState& e = document.edit;
  LineNumberField field{};
  ClearMessageRow(screen);
  OpenMessageArea(screen);
  screen.console.PutString(kGoToPrompt);
  const CountEntry entry = ReadCount(screen, field);
  CloseMessageArea(document, screen);
  ShowStatus(document, screen);
  if (entry == CountEntry::kCancelled) return;

  const LineNumber target = ParseCount(field);
  if (target == e.lineNumber) return;
  OneBusyMessage busy(document);
  BringLineIn(document, target);
  e.wantCol = 0;
  e.curCol = kTextStart;
  e.hOffset = 1;
  e.cursorRow = RowAfterJump(document, screen);
  ShowJumpScreen(document, screen, busy);
}

}  // namespace zek
