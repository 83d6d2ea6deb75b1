// CTRL COMPOSE CHARACTER and SHIFT COMPOSE CHARACTER: two characters, or two
// lines, change places.
#include "edit/transpose.h"

#include <utility>

#include "display/redisplay.h"
#include "edit/line_edits.h"
#include "edit/open_line.h"
#include "editor/editor.h"
#include "text/line_walker.h"

namespace zek {
namespace {

using namespace edit;

Offset At(Offset record, Offset col) { return static_cast<Offset>(record + col); }

// A next link of 0 means the file's end, so the record at offset 0 can
// never follow another line: it is copied to bufTop first. False when there
// is no room for the copy.
bool MoveFirstRecordUp(Editor& editor) {
  TextSegment& text = editor.text;
  EditState& e = editor.edit;
  const auto size = static_cast<std::size_t>(text.recordEnd(0)) + 1u;
  if (!FitsAtTop(editor, size)) return false;
  const Offset copy = e.bufTop;
  for (std::size_t i = 0; i < size; ++i) {
    text.setByte(static_cast<Offset>(copy + i), text.byte(static_cast<Offset>(i)));
  }
  const Offset before = text.prevLink(copy);
  const Offset after = text.nextLink(copy);
  if (IsPrevRecord(before)) text.setNextLink(before, copy);
  if (IsNextRecord(after)) text.setPrevLink(after, copy);
  Relocation relocation(editor.positions);
  relocation.Moved(0, copy);
  relocation.Commit(text);
  e.bufTop = static_cast<Offset>(copy + size);
  RecordsChanged(editor);
  return true;
}

// Brings in what the exchange relinks: the previous line whole with the
// link before it, and the link after the cursor's line; the previous line
// off offset 0. False when that cannot be done, or on the first line.
bool ReadyToExchange(Editor& editor) {
  const TextSegment& text = editor.text;
  for (int tries = 0; tries < 8; ++tries) {
    const Offset cur = editor.edit.curLine;
    const Offset prev = text.prevLink(cur);
    if (prev == kNoPrev) return false;
    if (prev == kPrevPagedOut) {
      LineWalker walk(editor, cur);
      if (!walk.Prev()) return false;
      continue;
    }
    if (text.prevLink(prev) == kPrevPagedOut) {
      LineWalker walk(editor, prev);
      if (!walk.Prev()) return false;
      continue;
    }
    if (text.nextLink(cur) == kNextPagedOut) {
      LineWalker walk(editor, cur);
      if (!walk.Next()) return false;
      continue;
    }
    if (prev == 0) {
      if (!MoveFirstRecordUp(editor)) return false;
      continue;
    }
    // The file's last line takes a line end, moving up: room for it.
    const std::size_t grown = static_cast<std::size_t>(text.recordEnd(cur) - cur) + 2u;
    if (!text.hasLineEndMark(cur) && !FitsAtTop(editor, grown)) {
      if (!EnsureRoomAtTop(editor, grown)) return false;
      continue;
    }
    return true;
  }
  return false;
}

// The file's last line, about to change places with the line before it,
// takes that line's line end: it is copied to bufTop with one, and the line
// before gives its own up. The caller has made the room.
void HandOverLineEnd(Editor& editor) {
  TextSegment& text = editor.text;
  EditState& e = editor.edit;
  const Offset from = e.curLine;
  const Offset prev = text.prevLink(from);
  const Offset to = e.bufTop;
  const Offset end = text.recordEnd(from);
  Offset at = to;
  for (Offset p = from; p != end; ++p) text.setByte(at++, text.byte(p));
  text.setByte(at++, kLineEndMark);
  text.setByte(at++, kRecordEnd);
  text.setNextLink(prev, to);
  Relocation relocation(editor.positions);
  relocation.Moved(from, to);
  relocation.Commit(text);
  e.bufTop = at;
  const Offset prevEnd = text.lineEnd(prev);
  text.setByte(prevEnd, kRecordEnd);
  text.setByte(static_cast<Offset>(prevEnd + 1), 0);
  RecordsChanged(editor);
  ClampMarks(editor);
}

}  // namespace

void TransposeChars(Editor& editor) {
  EditState& e = editor.edit;
  TextSegment& text = editor.text;
  if (e.lineOpen) CloseLine(editor);
  if (e.curCol < kTextStart + 2) return;  // fewer than two characters before
  if (!CursorLineEditable(editor)) return;
  e.textChanged = true;
  const auto left = static_cast<Offset>(e.curCol - 2);
  const auto right = static_cast<Offset>(e.curCol - 1);
  // A tab among them first becomes the spaces it shows.
  SpaceOutTab(editor, left);
  SpaceOutTab(editor, right);
  const std::uint8_t a = text.byte(At(e.curLine, left));
  text.setByte(At(e.curLine, left), text.byte(At(e.curLine, right)));
  text.setByte(At(e.curLine, right), a);
  RedisplayCursorRow(editor);
  PlaceCursor(editor);
}

void TransposeLines(Editor& editor) {
  EditState& e = editor.edit;
  TextSegment& text = editor.text;
  BlockMarks& b = editor.block;
  if (e.lineOpen) CloseLine(editor);
  RecordsChanged(editor);
  if (text.prevLink(e.curLine) == kNoPrev) return;
  if (!ReadyToExchange(editor)) {
    if (text.prevLink(e.curLine) != kNoPrev) editor.console.Beep();
    return;
  }
  e.textChanged = true;
  if (!text.hasLineEndMark(e.curLine)) HandOverLineEnd(editor);
  const Offset cur = e.curLine;
  const Offset prev = text.prevLink(cur);
  const Offset before = text.prevLink(prev);
  const Offset after = text.nextLink(cur);
  if (IsPrevRecord(before)) text.setNextLink(before, cur);
  text.setPrevLink(cur, before);
  text.setNextLink(cur, prev);
  text.setPrevLink(prev, cur);
  text.setNextLink(prev, after);
  if (IsNextRecord(after)) text.setPrevLink(after, prev);
  // A block of just these two lines keeps its begin above its end.
  if (b.blockBeginLine == prev && b.blockEndLine == cur) {
    std::swap(b.blockBeginLine, b.blockEndLine);
    ClampMarks(editor);
  }
  if (e.cursorRow > 1) --e.cursorRow;
  e.lineNumber = e.lineNumber - 1;
  Redisplay(editor);
  PlaceCursor(editor);
}

}  // namespace zek
