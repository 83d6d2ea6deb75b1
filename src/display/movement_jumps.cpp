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
#include "text/paging.h"

namespace zek {

using movement::Attempt;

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

Attempt TryPrevScreen(Editor& editor) {
  const TextSegment& text = editor.text;
  EditState& e = editor.edit;
  Offset line = e.curLine;
  std::uint16_t number = e.lineNumber;
  for (int i = 0; i < movement::kTextRows; ++i) {
    const Offset prev = text.prevLink(line);
    if (prev == kPrevPagedOut && PageInBefore(editor)) return Attempt::kPagedIn;
    if (!IsPrevRecord(prev)) break;
    line = prev;
    --number;
  }
  // The cursor keeps its row unless the file begins above it: the first
  // line then goes on row 1.
  int row = e.cursorRow;
  Offset top = line;
  for (int toGo = row - 1; toGo > 0; --toGo) {
    const Offset prev = text.prevLink(top);
    if (prev == kPrevPagedOut && PageInBefore(editor)) return Attempt::kPagedIn;
    if (!IsPrevRecord(prev)) {
      row -= toGo;
      break;
    }
    top = prev;
  }
  e.curLine = line;
  e.lineNumber = number;
  e.cursorRow = static_cast<std::uint16_t>(row);
  ShowNewScreen(editor);
  return Attempt::kDone;
}

Attempt TryNextScreen(Editor& editor) {
  const TextSegment& text = editor.text;
  EditState& e = editor.edit;
  Offset line = e.curLine;
  std::uint16_t number = e.lineNumber;
  for (int i = 0; i < movement::kTextRows; ++i) {
    const Offset next = text.nextLink(line);
    if (next == kNextPagedOut && PageInAfter(editor)) return Attempt::kPagedIn;
    if (!IsNextRecord(next)) break;
    line = next;
    ++number;
  }
  e.curLine = line;
  e.lineNumber = number;
  ShowNewScreen(editor);
  return Attempt::kDone;
}

// The row for the line a jump reached: one more than the lines before it, at
// most 11. Earlier text is brought in when the count meets its seam, so that
// the row always has lines above it.
std::uint16_t RowAfterJump(Editor& editor) {
  for (;;) {
    Offset line = editor.edit.curLine;
    int before = 0;
    bool pagedIn = false;
    while (before < kJumpRowsAbove) {
      const Offset prev = editor.text.prevLink(line);
      if (prev == kPrevPagedOut && PageInBefore(editor)) {
        pagedIn = true;
        break;
      }
      if (!IsPrevRecord(prev)) break;
      line = prev;
      ++before;
    }
    if (!pagedIn) return static_cast<std::uint16_t>(1 + before);
  }
}

// Long walks move curLine along as they go, so that bringing text in (which
// keeps only curLine) lets them go on from where they are.
void MoveCurrentLine(Editor& editor, Offset line) {
  editor.edit.curLine = line;
  editor.edit.curCol = kTextStart;
}

// Up to `target` (at least 1), stopping at the file's first line.
void WalkBackTo(Editor& editor, std::uint16_t target) {
  EditState& e = editor.edit;
  for (;;) {
    bool pagedIn = false;
    for (std::size_t n = 0; n < TextSegment::kSize && e.lineNumber > target; ++n) {
      const Offset prev = editor.text.prevLink(e.curLine);
      if (prev == kPrevPagedOut && PageInBefore(editor)) {
        pagedIn = true;
        break;
      }
      if (prev == kNoPrev) e.lineNumber = 1;
      if (!IsPrevRecord(prev)) break;
      MoveCurrentLine(editor, prev);
      --e.lineNumber;
    }
    if (!pagedIn) return;
  }
}

// Down to `target`, stopping at the file's last line.
void WalkOnTo(Editor& editor, std::uint16_t target) {
  EditState& e = editor.edit;
  for (;;) {
    bool pagedIn = false;
    for (std::size_t n = 0; n < TextSegment::kSize && e.lineNumber < target; ++n) {
      const Offset next = editor.text.nextLink(e.curLine);
      if (next == kNextPagedOut && PageInAfter(editor)) {
        pagedIn = true;
        break;
      }
      if (!IsNextRecord(next)) break;
      MoveCurrentLine(editor, next);
      ++e.lineNumber;
    }
    if (!pagedIn) return;
  }
}

}  // namespace

void PrevScreen(Editor& editor) { movement::RunAttempts(editor, TryPrevScreen); }
void NextScreen(Editor& editor) { movement::RunAttempts(editor, TryNextScreen); }

void TopOfFile(Editor& editor) {
  EditState& e = editor.edit;
  e.lineNumber = 1;
  e.wantCol = 0;
  for (;;) {
    MoveCurrentLine(editor, FirstRecordInMemory(editor));
    if (editor.text.prevLink(e.curLine) != kPrevPagedOut || !PageInBefore(editor)) break;
  }
  e.cursorRow = 1;
  e.hOffset = 1;
  Redisplay(editor);
  editor.console.PutString(vt::kHome);
}

void BottomOfFile(Editor& editor) {
  EditState& e = editor.edit;
  MoveCurrentLine(editor, e.curLine);
  for (;;) {
    Offset next = editor.text.nextLink(e.curLine);
    for (std::size_t n = 0; n < TextSegment::kSize && IsNextRecord(next); ++n) {
      MoveCurrentLine(editor, next);
      ++e.lineNumber;
      next = editor.text.nextLink(e.curLine);
    }
    if (next != kNextPagedOut || !PageInAfter(editor)) break;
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
