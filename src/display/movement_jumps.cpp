// Moves that show a new screen: by screens, to the ends of the file and to a
// numbered line.
#include "console/control_strings.h"
#include "core/status_line.h"
#include "display/message_area.h"
#include "display/movement.h"
#include "display/movement_steps.h"
#include "display/redisplay.h"
#include "search/count_entry.h"
#include "text/line_store.h"
#include "text/line_walker.h"

namespace zek {

namespace {

constexpr char kGoToPrompt[] = "\x1b[1mGo to what line? \x1b[0m$";
// A jump puts its line at most this many rows below the top.
constexpr int kJumpRowsAbove = 10;

void ShowNewScreen(Editor& editor) {
  movement::ApplyColumnRule(editor);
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

// Long walks carry the cursor's line along as they go, so that they can
// bring text in on and on (a spill never takes the cursor's line).

// Up to `target` (at least 1), stopping at the file's first line.
void WalkBackTo(Editor& editor, std::uint16_t target) {
  EditState& e = editor.edit;
  LineWalker walk = LineWalker::CarryingCursor(editor);
  while (e.lineNumber > target && walk.Prev()) --e.lineNumber;
  if (walk.atTextEnd()) e.lineNumber = 1;
}

// Down to `target`, stopping at the file's last line.
void WalkOnTo(Editor& editor, std::uint16_t target) {
  EditState& e = editor.edit;
  LineWalker walk = LineWalker::CarryingCursor(editor);
  while (e.lineNumber < target && walk.Next()) ++e.lineNumber;
}

}  // namespace

// The screens carry the cursor along, so that they pass a line longer than
// the window holds; the column is the goal of the move, as for one line.
void PrevScreen(Editor& editor) {
  EditState& e = editor.edit;
  const Offset column = e.curCol;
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
  e.curCol = column;
  e.lineNumber = number;
  e.cursorRow = static_cast<std::uint16_t>(row);
  ShowNewScreen(editor);
}

void NextScreen(Editor& editor) {
  EditState& e = editor.edit;
  const Offset column = e.curCol;
  LineWalker walk = LineWalker::CarryingCursor(editor);
  LineNumber number = e.lineNumber;
  for (int i = 0; i < movement::kTextRows && walk.Next(); ++i) ++number;
  e.curCol = column;
  e.lineNumber = number;
  ShowNewScreen(editor);
}

void TopOfFile(Editor& editor) {
  EditState& e = editor.edit;
  e.lineNumber = 1;
  e.wantCol = 0;
  e.curCol = kTextStart;
  LineWalker walk = LineWalker::CarryingCursor(editor);
  while (walk.Prev()) {
  }
  e.cursorRow = 1;
  e.hOffset = 1;
  Redisplay(editor);
  editor.console.PutString(vt::kHome);
}

void BottomOfFile(Editor& editor) {
  EditState& e = editor.edit;
  e.curCol = kTextStart;
  {
    LineWalker walk = LineWalker::CarryingCursor(editor);
    while (walk.Next()) ++e.lineNumber;
  }
  e.curCol = movement::CurrentLineEnd(editor);
  // The smallest view 1 + 30k with curCol <= 80 + 30k: measured on the
  // record position, so a line end from column 78 on opens the next view.
  int h = 1;
  while (e.curCol > h + movement::kViewWidth - 1) h += kViewStep;
  e.hOffset = static_cast<std::uint16_t>(h);
  e.cursorRow = RowAfterJump(editor);
  e.wantCol = 0;
  Redisplay(editor);
  PlaceCursor(editor);
}

void GoToLine(Editor& editor) {
  EditState& e = editor.edit;
  CountField field{};
  ClearMessageRow(editor);
  OpenMessageArea(editor);
  editor.console.PutString(kGoToPrompt);
  const CountEntry entry = ReadCount(editor, field);
  CloseMessageArea(editor);
  ShowStatus(editor);
  if (entry == CountEntry::kCancelled) return;

  const std::uint16_t target = ParseCount(field);
  if (target == e.lineNumber) return;
  if (target < e.lineNumber) {
    WalkBackTo(editor, target == 0 ? 1 : target);
  } else {
    WalkOnTo(editor, target);
  }
  e.wantCol = 0;
  e.curCol = kTextStart;
  e.hOffset = 1;
  e.cursorRow = RowAfterJump(editor);
  Redisplay(editor);
  PlaceCursor(editor);
}

}  // namespace zek
