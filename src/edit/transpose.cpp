// CTRL COMPOSE CHARACTER and SHIFT COMPOSE CHARACTER: two characters, or two
// lines, change places.
#include "edit/transpose.h"

#include <utility>
#include <vector>

#include "display/line_view.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "edit/line_edits.h"
#include "edit/open_line.h"
#include "text/document.h"
#include "text/line_walker.h"

namespace zek {
namespace {

using namespace edit;

Offset At(Offset record, Offset col) { return static_cast<Offset>(record + col); }

// A next link of 0 means the file's end, so the record at offset 0 can
// never follow another line: it is copied to bufTop first. False when there
// is no room for the copy.
bool MoveFirstRecordUp(Document& document) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  const auto size = static_cast<std::size_t>(text.recordEnd(0)) + 1u;
  if (!FitsAtTop(document, size)) return false;
  const Offset copy = e.bufTop;
  for (std::size_t i = 0; i < size; ++i) {
    text.setByte(static_cast<Offset>(copy + i), text.byte(static_cast<Offset>(i)));
  }
  const Offset before = text.prevLink(copy);
  const Offset after = text.nextLink(copy);
  if (IsPrevRecord(before)) text.setNextLink(before, copy);
  if (IsNextRecord(after)) text.setPrevLink(after, copy);
  Relocation relocation(document.positions);
  relocation.Moved(0, copy);
  relocation.Commit(text);
  e.bufTop = static_cast<Offset>(copy + size);
  RecordsChanged(document);
  return true;
}

// Brings in what the exchange relinks: the previous line whole with the
// link before it, and the link after the cursor's line; the previous line
// off offset 0. False when that cannot be done, or on the first line.
bool ReadyToExchange(Document& document) {
  const TextSegment& text = document.text;
  for (int tries = 0; tries < 8; ++tries) {
    const Offset cur = document.edit.curLine;
    const Offset prev = text.prevLink(cur);
    if (prev == kNoPrev) return false;
    if (prev == kPrevPagedOut) {
      LineWalker walk(document, cur);
      if (!walk.Prev()) return false;
      continue;
    }
    if (text.prevLink(prev) == kPrevPagedOut) {
      LineWalker walk(document, prev);
      if (!walk.Prev()) return false;
      continue;
    }
    if (text.nextLink(cur) == kNextPagedOut) {
      LineWalker walk(document, cur);
      if (!walk.Next()) return false;
      continue;
    }
    if (prev == 0) {
      if (!MoveFirstRecordUp(document)) return false;
      continue;
    }
    // The file's last line takes a line end, moving up: room for it.
    const std::size_t grown = static_cast<std::size_t>(text.recordEnd(cur) - cur) + 2u;
    if (!text.hasLineEndMark(cur) && !FitsAtTop(document, grown)) {
      if (!EnsureRoomAtTop(document, grown)) return false;
      continue;
    }
    return true;
  }
  return false;
}

// The file's last line, about to change places with the line before it,
// takes that line's line end: it is copied to bufTop with one, and the line
// before gives its own up. The caller has made the room.
void HandOverLineEnd(Document& document) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  const Offset from = e.curLine;
  const Offset prev = text.prevLink(from);
  const Offset to = e.bufTop;
  const Offset end = text.recordEnd(from);
  Offset at = to;
  for (Offset p = from; p != end; ++p) text.setByte(at++, text.byte(p));
  text.setByte(at++, kLineEndMark);
  text.setByte(at++, kRecordEnd);
  text.setNextLink(prev, to);
  Relocation relocation(document.positions);
  relocation.Moved(from, to);
  relocation.Commit(text);
  e.bufTop = at;
  const Offset prevEnd = text.lineEnd(prev);
  text.setByte(prevEnd, kRecordEnd);
  text.setByte(static_cast<Offset>(prevEnd + 1), 0);
  RecordsChanged(document);
  ClampMarks(document);
}

}  // namespace

void TransposeChars(Document& document, Screen& screen) {
  EditState& e = document.edit;
  TextSegment& text = document.text;
  if (e.lineOpen) CloseLine(document, screen);
  // The two characters before the cursor, whole, whatever their bytes.
  const Offset right = PrevCharPosition(document, e.curCol);
  const Offset left = PrevCharPosition(document, right);
  if (right == e.curCol || left == right) return;  // fewer than two characters before
  if (!CursorLineEditable(document, screen)) return;
  e.textChanged = true;
  // The right one's bytes, then the left one's, over the same span.
  std::vector<std::uint8_t> swapped;
  for (Offset p = right; p < e.curCol; ++p) swapped.push_back(text.byte(At(e.curLine, p)));
  for (Offset p = left; p < right; ++p) swapped.push_back(text.byte(At(e.curLine, p)));
  for (std::size_t i = 0; i < swapped.size(); ++i) {
    text.setByte(At(e.curLine, static_cast<Offset>(left + i)), swapped[i]);
  }
  // The character now last of the two may take a combining mark that stood
  // alone after the cursor: the cursor goes past it, still after both.
  if (CharStartPosition(document, e.curCol) != e.curCol)
    e.curCol = NextCharPosition(document, e.curCol);
  RedisplayCursorRow(document, screen);
  PlaceCursor(document, screen);
}

void TransposeLines(Document& document, Screen& screen) {
  EditState& e = document.edit;
  TextSegment& text = document.text;
  BlockMarks& b = document.block;
  if (e.lineOpen) CloseLine(document, screen);
  RecordsChanged(document);
  if (text.prevLink(e.curLine) == kNoPrev) return;
  if (!ReadyToExchange(document)) {
    if (text.prevLink(e.curLine) != kNoPrev) screen.console.Beep();
    return;
  }
  e.textChanged = true;
  if (!text.hasLineEndMark(e.curLine)) HandOverLineEnd(document);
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
    ClampMarks(document);
  }
  if (e.cursorRow > 1) --e.cursorRow;
  e.lineNumber = e.lineNumber - 1;
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

}  // namespace zek
