#include "edit/line_edits.h"

#include <algorithm>

#include "console/control_strings.h"
#include "console/key_code.h"
#include "display/char_cells.h"
#include "display/line_view.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "edit/open_line.h"
#include "edit/tab_edits.h"
#include "text/columns.h"
#include "text/document.h"
#include "text/line_walker.h"
#include "text/paging.h"

namespace zek::edit {
namespace {

constexpr char kLineTooLong[] = "\x1b[1mWARNING:\x1b[0m This line is too long to edit.$";
constexpr char kLineFull[] = "\x1b[1mSORRY!\x1b[0m The line is full.$";

Offset At(Offset record, std::size_t col) { return static_cast<Offset>(record + col); }

}  // namespace

bool CursorLineEditable(Document& document, Screen& screen) {
  if (!CurrentLineIsCut(document)) return true;
  screen.console.Beep();
  ShowRowMessage(screen, kLineTooLong);
  return false;
}

void RefuseFullLine(Screen& screen) {
  screen.console.Beep();
  ShowRowMessage(screen, kLineFull);
}

std::vector<std::uint8_t> CurrentLineBytes(const Document& document) {
  const Offset line = document.edit.curLine;
  const std::size_t length = document.text.textLength(line);
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = document.text.byte(At(line, kTextStart + i));
  return bytes;
}

bool ColumnsShiftFrom(const Document& document, Offset from) {
  const std::vector<std::uint8_t> bytes = CurrentLineBytes(document);
  const std::size_t index = from < kTextStart ? 0 : from - kTextStart;
  return index < bytes.size() &&
         std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(index), bytes.end(),
                     [](std::uint8_t b) { return b == chr::kTab || b >= 0x80; });
}

void SqueezeLine(Document& document) {
  TextSegment& text = document.text;
  const Offset record = document.edit.curLine;
  Offset at = At(record, kTextStart);
  std::size_t n = 0;
  for (; n < TextSegment::kSize && text.byte(at) > kRecordEnd && text.byte(at) != kDeletionMark;
       ++n) {
    ++at;
  }
  if (text.byte(at) != kDeletionMark) return;
  Offset to = at;
  for (; n < TextSegment::kSize; ++n) {
    const std::uint8_t b = text.byte(at);
    ++at;
    if (b == kDeletionMark) continue;
    text.setByte(to++, b);
    if (b <= kRecordEnd) break;
  }
  // What the line gave up is dead space; zero, so that a record that is
  // the last one can grow into it again.
  for (; to != at; ++to) text.setByte(to, 0);
}

bool RemoveBytes(Document& document, Offset from, Offset count) {
  if (count == 0) return false;
  TextSegment& text = document.text;
  EditState& e = document.edit;
  BlockMarks& b = document.block;
  RecordsChanged(document);
  for (Offset i = 0; i < count; ++i) text.setByte(At(e.curLine, from + i), kDeletionMark);
  SqueezeLine(document);
  auto follow = [&](Offset line, Offset& col) {
    if (line != e.curLine || col == kMarkInTail) return;
    if (col >= from + count) {
      col = static_cast<Offset>(col - count);
    } else if (col >= from) {
      col = from;
    }
  };
  follow(b.blockBeginLine, b.blockBeginCol);
  follow(b.blockEndLine, b.blockEndCol);
  // A combining mark after the gap may join the character before it: a
  // cursor at the gap then stands on that character, not inside it.
  if (e.curCol == from) e.curCol = CharStartPosition(document, from);
  return ColumnsShiftFrom(document, from);
}

void RefillLastColumn(Document& document, Screen& screen) {
  const EditState& e = document.edit;
  const TextSegment& text = document.text;
  // The character shown just right of the last screen column (a line with a
  // tab after the cursor is drawn anew instead).
  const int lastColumn = screen.textColumns();
  const int beyond = PositionAt(document, e.curLine, ColumnPastView(e.hOffset, lastColumn));
  if (beyond < e.curCol || beyond >= static_cast<int>(TextSegment::kSize)) return;
  for (int at = e.curCol; at <= beyond; ++at) {
    if (IsEndByte(text.byte(At(e.curLine, static_cast<std::size_t>(at))))) return;
  }
  // The whole character there, as redisplay draws it.
  const std::string line = LineText(text, e.curLine);
  const std::size_t start = static_cast<std::size_t>(beyond) - kTextStart;
  const std::size_t end = NextBoundary(line, start, ByteModeOf(document.form));
  Console& c = screen.console;
  c.PutString(vt::kSaveCursor);
  c.MoveCursor(e.cursorRow, lastColumn);
  // One column is left for it: a wide character shows its stand-in there.
  const ByteMode mode = ByteModeOf(document.form);
  // (A tab shows blanks whatever its width; no other character's width
  // depends on where it stands.)
  const std::size_t fullColumns =
      CharWidth(line, start, 0, static_cast<std::size_t>(TabWidthInForce(document)), mode);
  EchoCharacter(screen, std::string_view(line).substr(start, end - start), mode, 1, fullColumns);
  c.PutString(vt::kRestoreCursor);
}

bool BringPreviousWhole(Document& document) {
  const TextSegment& text = document.text;
  const Offset prev = text.prevLink(document.edit.curLine);
  if (prev == kNoPrev) return true;
  // A whole line at the window's first seam stays as it is: bringing the
  // text before it in would only take the room the join needs.
  if (prev != kPrevPagedOut && !LineIsCut(document, prev)) return true;
  LineWalker walk(document, document.edit.curLine);
  if (!walk.Prev() || !walk.BringWhole()) return false;
  return walk.inMemory() && walk.line() == text.prevLink(document.edit.curLine);
}

bool BringNextWhole(Document& document) {
  const TextSegment& text = document.text;
  const Offset next = text.nextLink(document.edit.curLine);
  if (next == kNoNext) return true;
  // Likewise at the window's last seam.
  if (next != kNextPagedOut && !LineIsCut(document, next)) return true;
  LineWalker walk(document, document.edit.curLine);
  if (!walk.Next() || !walk.BringWhole()) return false;
  return walk.inMemory() && walk.line() == text.nextLink(document.edit.curLine);
}

std::size_t JoinSize(const Document& document, Offset first, Offset second) {
  const TextSegment& text = document.text;
  return kTextStart + text.textLength(first) +
         static_cast<Offset>(text.recordEnd(second) - second - kTextStart) + 1u;
}

Offset JoinRecords(Document& document, Offset first, Offset second) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  RecordsChanged(document);
  const Offset joined = e.bufTop;
  const Offset before = text.prevLink(first);
  const Offset after = text.nextLink(second);
  text.setPrevLink(joined, before);
  text.setNextLink(joined, after);
  Offset to = At(joined, kTextStart);
  const Offset firstEnd = text.lineEnd(first);
  for (Offset at = At(first, kTextStart); at != firstEnd; ++at) text.setByte(to++, text.byte(at));
  const Offset secondEnd = text.recordEnd(second);
  for (Offset at = At(second, kTextStart);; ++at) {
    text.setByte(to++, text.byte(at));
    if (at == secondEnd) break;
  }
  if (IsPrevRecord(before)) text.setNextLink(before, joined);
  if (IsNextRecord(after)) text.setPrevLink(after, joined);
  Relocation relocation(document.positions);
  relocation.Moved(first, joined);
  relocation.Moved(second, joined, text.textLength(first));
  relocation.Commit(text);
  e.bufTop = to;
  return joined;
}

void ShowBlock(Document& document, Screen& screen) {
  const BlockMarks& b = document.block;
  if (b.blockBegun && b.blockEnded) HighlightBlock(document, screen);
}

void ClampMarks(Document& document) {
  BlockMarks& b = document.block;
  const TextSegment& text = document.text;
  auto clamp = [&](Offset line, Offset& col) {
    if (line == kNoMark || col == kMarkInTail) return;
    const auto end = static_cast<Offset>(text.lineEnd(line) - line);
    col = std::clamp(col, kTextStart, end);
  };
  clamp(b.blockBeginLine, b.blockBeginCol);
  clamp(b.blockEndLine, b.blockEndCol);
}

}  // namespace zek::edit
