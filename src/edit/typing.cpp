#include "edit/typing.h"

#include "console/control_strings.h"
#include "console/message_area.h"
#include "core/editor.h"
#include "display/redisplay.h"
#include "files/filter_byte.h"
#include "text/line_store.h"
#include "text/paging.h"

namespace zek {
namespace {

// A record copied to the top of the used area must leave this much of the
// segment free for what one keystroke adds before the next capacity check
// (a tab's spaces, a line end, a record header).
constexpr std::size_t kKeystrokeSlack = 16;

// The 15 positions of the extended set that hold no character: A0h and the
// empty positions that loading reads as spaces.
constexpr bool IsComposeReserved(std::uint8_t b) {
  if (b == 0xA0) return true;
  for (std::uint8_t empty : load_tables::kEmptyPositions) {
    if (b == empty) return true;
  }
  return false;
}

// What may be stored from the keyboard: never the bytes that structure the
// records (00h to 03h, 85h, FFh), nor other controls the terminal would act
// on when the text is echoed; BS, LF, FF and ESC are text and show as symbols.
constexpr bool IsStorable(std::uint8_t b) {
  if (b < 0x20) return b == 0x08 || b == 0x0A || b == 0x0C || b == 0x1B;
  if (b == 0x7F) return false;
  if (b >= 0x80 && b < 0xA0) return false;
  return b != 0xFF;
}

Offset At(Offset record, Offset col) { return static_cast<Offset>(record + col); }

void CheckCapacity(Editor& editor) {
  if (editor.edit.bufTop >= kMakeRoomLevel) MakeRoom(editor);
}

// Whether `need` more bytes fit at bufTop with the slack of one keystroke.
bool FitsAtTop(const Editor& editor, std::size_t need) {
  return editor.edit.bufTop + need + kKeystrokeSlack <= TextSegment::kSize;
}

// Makes room for `need` bytes at bufTop with the line closed: compacts, then
// moves text out at either end, a chunk at a time, as long as it does not
// fit. False when even the current line alone leaves no such room.
bool EnsureRoomAtTop(Editor& editor, std::size_t need) {
  if (FitsAtTop(editor, need)) return true;
  editor.edit.isCompact = false;
  CompactText(editor);
  while (!FitsAtTop(editor, need)) {
    std::size_t moved = 0;
    if (SpillableAfter(editor) > 0) {
      moved = SpillAfter(editor);
    } else if (SpillableBefore(editor) > 0) {
      moved = SpillBefore(editor);
    }
    if (moved == 0) return false;
  }
  return true;
}

// The length of what waits in the line tail, its markers included.
std::size_t TailLength(const Editor& editor) {
  const auto& tail = editor.lineTail.bytes;
  std::size_t n = 0;
  while (n < tail.size() && tail[n] != kRecordEnd && tail[n] != 0) ++n;
  return n;
}

// Whether the current record is the last one of the segment, so that it may
// grow in place.
bool CurrentRecordIsLast(const Editor& editor) {
  Offset line = FirstRecordInMemory(editor);
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    if (line > editor.edit.curLine) return false;
    Offset next = editor.text.nextLink(line);
    if (!IsNextRecord(next)) return true;
    line = next;
  }
  return true;
}

// A record that is already the last one, with nothing but zero bytes up to
// bufTop, can grow where it stands; so a line that fills the window alone can
// still be typed into.
bool CanGrowInPlace(const Editor& editor) {
  const Offset end = editor.text.recordEnd(editor.edit.curLine);
  if (end >= editor.edit.bufTop || !CurrentRecordIsLast(editor)) return false;
  for (Offset at = static_cast<Offset>(end + 1); at < editor.edit.bufTop; ++at) {
    if (editor.text.byte(at) != 0) return false;
  }
  return true;
}

// Copies the current record to bufTop, relinking it; false when the segment
// cannot hold the copy.
bool MoveRecordToTop(Editor& editor) {
  TextSegment& text = editor.text;
  EditState& e = editor.edit;
  BlockMarks& b = editor.block;
  const Offset from = e.curLine;
  const std::size_t size = static_cast<Offset>(text.recordEnd(from) - from) + 1u;
  if (!FitsAtTop(editor, size)) return false;
  const Offset to = e.bufTop;
  if (b.blockBeginLine == from) b.blockBeginLine = to;
  if (b.blockEndLine == from) b.blockEndLine = to;
  for (std::size_t i = 0; i < size; ++i) {
    text.setByte(static_cast<Offset>(to + i), text.byte(static_cast<Offset>(from + i)));
  }
  const Offset prev = text.prevLink(to);
  const Offset next = text.nextLink(to);
  if (IsPrevRecord(prev)) text.setNextLink(prev, to);
  if (IsNextRecord(next)) text.setPrevLink(next, to);
  e.curLine = to;
  e.bufTop = static_cast<Offset>(to + size);
  return true;
}

// The part of the line from the cursor on goes into the line tail, with the
// block marks that stand in it carried as marker bytes.
void CopyTailOut(Editor& editor) {
  TextSegment& text = editor.text;
  EditState& e = editor.edit;
  BlockMarks& b = editor.block;
  auto& tail = editor.lineTail.bytes;
  std::size_t out = 0;
  const Offset end = text.recordEnd(e.curLine);
  for (Offset col = e.curCol; At(e.curLine, col) != end && out + 3 < tail.size(); ++col) {
    tail[out++] = text.byte(At(e.curLine, col));
    if (b.blockBeginLine == e.curLine && b.blockBeginCol == col) {
      tail[out++] = kBeginMarker;
      b.blockBeginCol = kMarkInTail;
    }
    if (b.blockEndLine == e.curLine && b.blockEndCol == col) {
      tail[out++] = kEndMarker;
      b.blockEndCol = kMarkInTail;
    }
  }
  tail[out] = kRecordEnd;
}

// Sends the text of the line tail the way DrawLineText draws a line: up to
// its line end, markers not shown, at most 80 characters.
void DrawTail(Editor& editor) {
  const auto& tail = editor.lineTail.bytes;
  int shown = 0;
  for (std::size_t i = 0; i < tail.size() && shown < 80; ++i) {
    std::uint8_t c = tail[i];
    if (c == kRecordEnd || c == kLineEndMark || c == 0) break;
    if (c == kBeginMarker || c == kEndMarker) continue;
    EchoTextByte(editor, c);
    ++shown;
  }
}

void ScrollViewRight(Editor& editor) {
  EditState& e = editor.edit;
  CloseLine(editor);
  e.hOffset = static_cast<std::uint16_t>(e.hOffset + 30);
  Redisplay(editor);
  PlaceCursor(editor);
  // A MakeRoom inside CloseLine may have put records after this one; then
  // the line has to be opened afresh before it can grow.
  if (!CurrentRecordIsLast(editor)) {
    if (!OpenLine(editor)) return;
  }
  e.lineOpen = true;
}

// A record header at bufTop, linked in between the current line and its
// successor; the caller moves bufTop past it.
Offset LinkHeaderAfterCurrent(Editor& editor) {
  TextSegment& text = editor.text;
  const Offset current = editor.edit.curLine;
  const Offset header = editor.edit.bufTop;
  const Offset next = text.nextLink(current);
  text.setPrevLink(header, current);
  text.setNextLink(header, next);
  text.setNextLink(current, header);
  if (IsNextRecord(next)) text.setPrevLink(next, header);
  return header;
}

void InsertEmptyRecordAfter(Editor& editor) {
  TextSegment& text = editor.text;
  EditState& e = editor.edit;
  // The successor's link is set below, so it should be in memory; when it
  // cannot come in, the new record simply leads to the temporary file.
  if (text.nextLink(e.curLine) == kNextPagedOut) PageInAfter(editor);
  e.curLine = LinkHeaderAfterCurrent(editor);
  e.curCol = kTextStart;
  e.bufTop = static_cast<Offset>(e.bufTop + 4);
}

void TypeTab(Editor& editor) {
  EditState& e = editor.edit;
  const int width = editor.settings.tabWidth.isSet() ? editor.settings.tabWidth.width() : 8;
  const int column = e.curCol - 3;
  const int count = width - (column - 1) % width;
  if (!FitsAtTop(editor, static_cast<std::size_t>(count))) {
    editor.console.Beep();
    return;
  }
  for (int i = 0; i < count; ++i) {
    editor.text.setByte(At(e.curLine, e.curCol), ' ');
    e.bufTop = static_cast<Offset>(e.bufTop + 1);
    editor.console.PutChar(' ');
    e.curCol = static_cast<Offset>(e.curCol + 1);
    if (e.curCol - e.hOffset > 84) ScrollViewRight(editor);
  }
  CheckCapacity(editor);
}

// A split whose carried text finds no room at the top of the segment is taken
// back: the text waiting in the line tail goes back behind the cursor. Only
// the current line is left in memory then, so it is the last record.
void UndoSplit(Editor& editor) {
  EditState& e = editor.edit;
  e.lineOpen = true;
  CloseLine(editor);
  e.lineNumber = static_cast<std::uint16_t>(e.lineNumber - 1);
  editor.console.Beep();
  Redisplay(editor);
  PlaceCursor(editor);
}

void TypeReturn(Editor& editor) {
  TextSegment& text = editor.text;
  EditState& e = editor.edit;
  Console& c = editor.console;

  // Overwrite mode moves onto the next line, which must be in memory.
  // Bringing text in needs complete records, so the line is closed first.
  if (!e.insertMode && text.nextLink(e.curLine) == kNextPagedOut) {
    if (e.lineOpen) CloseLine(editor);
    if (text.nextLink(e.curLine) == kNextPagedOut && !PageInAfter(editor)) {
      c.Beep();
      return;
    }
  }
  e.lineNumber = static_cast<std::uint16_t>(e.lineNumber + 1);
  if (e.hOffset != 1) {
    e.hOffset = 1;
    Redisplay(editor);
  }
  if (e.insertMode && e.curCol < 84) {
    PlaceCursor(editor);
    c.PutString(vt::kEraseLineRight);
  }

  if (text.nextLink(e.curLine) == kNoNext) {
    // The last line of the file: it ends here and an empty line follows.
    Offset split = e.curCol;
    if (!e.insertMode) {
      while (text.byte(At(e.curLine, split)) > kRecordEnd && split != 0xFFFF) ++split;
      if (split > kTextStart &&
          text.byte(At(e.curLine, static_cast<Offset>(split - 1))) == kLineEndMark) {
        --split;
      }
    }
    text.setByte(At(e.curLine, split), kLineEndMark);
    text.setByte(At(e.curLine, static_cast<Offset>(split + 1)), kRecordEnd);
    e.bufTop = static_cast<Offset>(e.bufTop + 2);
    if (At(e.curLine, static_cast<Offset>(split + 2)) > e.bufTop) {
      e.bufTop = At(e.curLine, static_cast<Offset>(split + 2));
    }
    e.lineOpen = false;
    CheckCapacity(editor);
    // The new line's header and the text carried down into it must fit.
    const std::size_t carried = e.insertMode ? TailLength(editor) : 0;
    if (!EnsureRoomAtTop(editor, 4 + carried)) {
      UndoSplit(editor);
      return;
    }
    c.PutChar(vt::kNextLine);
    if (e.insertMode) {
      std::uint8_t first = editor.lineTail.bytes[0];
      if (first != kRecordEnd && first != kLineEndMark) {
        DrawTail(editor);
        c.PutChar(vt::kCarriageReturn);
      }
    }
    RowDown(editor);
    InsertEmptyRecordAfter(editor);
    // Room stays reserved for the carried text that closing appends.
    e.bufTop = static_cast<Offset>(e.bufTop + carried);
    e.lineOpen = true;
    e.hOffset = 1;
    return;
  }

  if (!e.insertMode) {
    // Overwrite mode: no split, the cursor goes to the next line.
    if (!e.lineOpen && !text.hasLineEndMark(e.curLine)) {
      if (!OpenLine(editor)) {
        c.Beep();
        return;
      }
    }
    Offset at = e.curCol;
    while (!IsEndByte(text.byte(At(e.curLine, at))) && at != 0xFFFF) ++at;
    text.setByte(At(e.curLine, at), kLineEndMark);
    text.setByte(At(e.curLine, static_cast<Offset>(at + 1)), kRecordEnd);
    e.lineOpen = false;
    const Offset after = At(e.curLine, static_cast<Offset>(at + 2));
    if (after > e.bufTop) {
      e.bufTop = after;
      CheckCapacity(editor);
    }
    c.PutChar(vt::kNextLine);
    const Offset next = text.nextLink(e.curLine);
    if (e.cursorRow == 22) {
      DrawLineText(editor, static_cast<Offset>(next + kTextStart));
      c.PutChar(vt::kCarriageReturn);
    }
    RowDown(editor);
    e.curLine = next;
    e.curCol = kTextStart;
    e.hOffset = 1;
    return;
  }

  // Insert mode with a line after this one: split at the cursor.
  text.setByte(At(e.curLine, e.curCol), kLineEndMark);
  text.setByte(At(e.curLine, static_cast<Offset>(e.curCol + 1)), kRecordEnd);
  if (e.lineOpen) {
    e.bufTop = static_cast<Offset>(e.bufTop + 2);
    e.lineOpen = false;
  }
  if (At(e.curLine, static_cast<Offset>(e.curCol + 2)) > e.bufTop) {
    e.bufTop = At(e.curLine, static_cast<Offset>(e.curCol + 2));
  }
  CheckCapacity(editor);
  const std::size_t carried = TailLength(editor);
  if (!EnsureRoomAtTop(editor, 4 + carried)) {
    UndoSplit(editor);
    return;
  }
  c.PutChar(vt::kNextLine);
  if (e.cursorRow != 22) {
    c.PutString(vt::kInsertLine);
    e.cursorRow = static_cast<std::uint16_t>(e.cursorRow + 1);
  }
  const Offset header = LinkHeaderAfterCurrent(editor);
  // Room stays reserved for the carried text that closing appends.
  e.bufTop = static_cast<Offset>(e.bufTop + 4 + carried);
  e.curLine = header;
  e.curCol = kTextStart;
  DrawTail(editor);
  c.PutChar(vt::kCarriageReturn);
  e.lineOpen = true;
}

void AutoIndent(Editor& editor) {
  if (!editor.settings.autoIndent) return;
  TextSegment& text = editor.text;
  EditState& e = editor.edit;
  if (e.lineOpen) {
    // Typing may move records: read the previous line afresh for each space.
    for (Offset col = kTextStart;; ++col) {
      const Offset prev = text.prevLink(e.curLine);
      if (!IsPrevRecord(prev) || text.byte(At(prev, col)) != ' ') break;
      TypeChar(editor, KeyCode::Character(' '));
      if (!e.lineOpen) break;
    }
    return;
  }
  const Offset prev = text.prevLink(e.curLine);
  if (IsPrevRecord(prev)) {
    while (text.byte(At(e.curLine, e.curCol)) == ' ' && text.byte(At(prev, e.curCol)) == ' ') {
      e.curCol = static_cast<Offset>(e.curCol + 1);
    }
  }
  if (e.curCol - 3 > e.hOffset + 79) {
    while (e.curCol - 3 > e.hOffset + 79) e.hOffset = static_cast<std::uint16_t>(e.hOffset + 30);
    Redisplay(editor);
  }
  PlaceCursor(editor);
  BlockMarks& b = editor.block;
  if (b.blockBegun && b.blockEnded) {
    if (e.curLine == b.blockBeginLine && b.blockBeginCol <= e.curCol) {
      b.reverseOn = true;
      editor.console.PutString(vt::kReverse);
    }
    if (e.curLine == b.blockEndLine && e.curCol > b.blockEndCol) {
      b.reverseOn = false;
      editor.console.PutString(vt::kNormal);
    }
  }
}

}  // namespace

void RowDown(Editor& editor) {
  if (editor.edit.cursorRow != 22) ++editor.edit.cursorRow;
}

bool OpenLine(Editor& editor) {
  EditState& e = editor.edit;
  CheckCapacity(editor);
  e.isCompact = false;
  // Only the empty last record, already at the top, stays where it is. A
  // capacity check after the copy may compact and put records after it
  // again; then it is copied once more.
  for (int tries = 0; e.curLine + 5u < e.bufTop && tries < 4; ++tries) {
    if (CanGrowInPlace(editor)) break;
    if (!MoveRecordToTop(editor)) {
      // Moving text out may leave this line the last one, free to grow.
      const std::size_t size =
          static_cast<Offset>(editor.text.recordEnd(e.curLine) - e.curLine) + 1u;
      EnsureRoomAtTop(editor, size);
      if (CanGrowInPlace(editor)) break;
      if (!MoveRecordToTop(editor)) return false;
    }
    CheckCapacity(editor);
    if (CurrentRecordIsLast(editor)) break;
  }
  if (!CurrentRecordIsLast(editor)) return false;
  if (e.insertMode) CopyTailOut(editor);
  return true;
}

void CloseLine(Editor& editor) {
  TextSegment& text = editor.text;
  EditState& e = editor.edit;
  BlockMarks& b = editor.block;
  e.lineOpen = false;
  e.isCompact = false;

  if (!e.insertMode) {
    Offset at = e.curCol;
    while (!IsEndByte(text.byte(At(e.curLine, at))) && at != 0xFFFF) ++at;
    Offset stored = 0;
    if (text.nextLink(e.curLine) != kNoNext && at > kTextStart &&
        text.byte(At(e.curLine, static_cast<Offset>(at - 1))) != kLineEndMark) {
      text.setByte(At(e.curLine, at), kLineEndMark);
      ++at;
      ++stored;
    } else if (text.nextLink(e.curLine) != kNoNext && at == kTextStart) {
      text.setByte(At(e.curLine, at), kLineEndMark);
      ++at;
      ++stored;
    }
    text.setByte(At(e.curLine, at), kRecordEnd);
    ++stored;
    e.bufTop = static_cast<Offset>(e.bufTop + stored);
    if (At(e.curLine, static_cast<Offset>(at + 1)) > e.bufTop) {
      e.bufTop = At(e.curLine, static_cast<Offset>(at + 1));
    }
    CheckCapacity(editor);
    return;
  }

  Offset at = e.curCol;
  const auto& tail = editor.lineTail.bytes;
  for (std::size_t i = 0; i < tail.size() && tail[i] != kRecordEnd; ++i) {
    const std::uint8_t c = tail[i];
    if (c == kBeginMarker) {
      b.blockBeginLine = e.curLine;
      b.blockBeginCol = static_cast<Offset>(at - 1);
    } else if (c == kEndMarker) {
      b.blockEndLine = e.curLine;
      b.blockEndCol = static_cast<Offset>(at - 1);
    } else if (c == 0) {
      break;  // an empty tail area: nothing was carried
    } else {
      text.setByte(At(e.curLine, at), c);
      ++at;
    }
  }
  text.setByte(At(e.curLine, at), kRecordEnd);
  if (At(e.curLine, at) >= e.bufTop) e.bufTop = At(e.curLine, static_cast<Offset>(at + 1));
  CheckCapacity(editor);
}

void TypeChar(Editor& editor, KeyCode key) {
  EditState& e = editor.edit;
  Console& c = editor.console;
  std::uint8_t ch = key.low();

  CheckCapacity(editor);
  e.isCompact = false;
  e.wantCol = 0;
  e.textChanged = true;

  if (ch == chr::kReturn) {
    if (!e.lineOpen && (e.insertMode || editor.text.nextLink(e.curLine) == kNoNext)) {
      if (!OpenLine(editor)) {
        c.Beep();
        return;
      }
    }
    TypeReturn(editor);
    AutoIndent(editor);
    return;
  }
  if (ch == chr::kDelete) {
    c.Beep();  // deleting backwards
    return;
  }
  if (key.ctrlAlone()) {
    // CTRL with a character key stores nothing, but the line is opened.
    if (!e.lineOpen && OpenLine(editor)) e.lineOpen = true;
    return;
  }
  if (ch != chr::kTab && !IsStorable(ch)) {
    c.Beep();
    return;
  }
  if (!e.lineOpen) {
    if (!OpenLine(editor)) {
      c.Beep();
      return;
    }
    e.lineOpen = true;
  }
  if (ch == chr::kTab) {
    TypeTab(editor);
    return;
  }
  // A line that fills the window alone cannot be moved out of the way: it
  // grows until the segment would overflow, and no further.
  if (!FitsAtTop(editor, 1)) {
    c.Beep();
    return;
  }

  if (ch == chr::kLineFeed && key.shift()) ch = chr::kFormFeed;
  editor.text.setByte(At(e.curLine, e.curCol), ch);
  e.curCol = static_cast<Offset>(e.curCol + 1);
  e.bufTop = static_cast<Offset>(e.bufTop + 1);
  EchoTextByte(editor, ch);
  if (e.curCol - e.hOffset == 84) ScrollViewRight(editor);
}

void ComposeCharacter(Editor& editor) {
  Console& c = editor.console;
  c.KeyboardLightOn(0x82);
  KeyCode key = ReadKey(editor);
  if (key.isFunction() || key.ctrl()) {
    c.Beep();
    c.KeyboardLightOff(0x82);
    return;
  }
  editor.edit.isCompact = false;
  const auto composed = static_cast<std::uint8_t>(key.low() + 0x80);
  if (composed <= 0xA0 || IsComposeReserved(composed)) {
    c.Beep();
    c.KeyboardLightOff(0x82);
    return;
  }
  TypeChar(editor, KeyCode::Character(composed));
  c.KeyboardLightOff(0x82);
}

}  // namespace zek
