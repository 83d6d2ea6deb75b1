#include "edit/typing.h"

#include <string>

#include "console/attributes.h"
#include "console/charsets.h"
#include "console/control_strings.h"
#include "display/line_view.h"
#include "display/message_area.h"
#include "display/prompt_key.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "edit/delete_chars.h"
#include "edit/open_line.h"
#include "edit/tab_edits.h"
#include "text/columns.h"
#include "text/document.h"
#include "text/file_form.h"
#include "text/line_store.h"
#include "text/line_walker.h"
#include "text/paging.h"
#include "text/store_escapes.h"

namespace zek {
namespace {

constexpr char kLineTooLong[] = "\x1b[1mWARNING:\x1b[0m This line is too long to edit.$";
constexpr char kLineFull[] = "\x1b[1mSORRY!\x1b[0m The line is full.$";

// A key that the line cannot take: the bell, and the reason on row 24. A
// paste under way stops there: the rest of it would only beep on.
void RefuseKey(Document& document, Screen& screen, const char* why) {
  screen.console.Beep();
  ShowRowMessage(screen, why);
  document.pasteCutShort = true;
}

// Opens the cursor's line for a typed character; refuses the key when the
// window has no room for it.
bool OpenLineForTyping(Document& document, Screen& screen) {
  EditState& e = document.edit;
  if (e.lineOpen) return true;
  if (!OpenLine(document, screen)) {
    RefuseKey(document, screen, kLineFull);
    return false;
  }
  e.lineOpen = true;
  return true;
}

// The rest of a paste the line could not take goes, keeping its message on
// row 24; the first key of the next paste is typed again.
bool DropsRestOfPaste(Document& document, Screen& screen, KeyCode key) {
  if (!key.pasted()) return false;
  if (key.beginsPaste()) document.pasteCutShort = false;
  if (!document.pasteCutShort) return false;
  if (screen.rowMessage != nullptr) screen.rowMessageKept = true;
  return true;
}

// The 15 positions of the extended set that hold no character: A0h, FFh and
// the positions DEC Multinational leaves empty.
bool IsComposeReserved(std::uint8_t b) {
  constexpr std::uint8_t kEmpty[] = {0xA0, 0xA4, 0xA6, 0xAC, 0xAD, 0xAE, 0xAF, 0xB4,
                                     0xB8, 0xBE, 0xD0, 0xDE, 0xF0, 0xFE, 0xFF};
  for (const std::uint8_t empty : kEmpty) {
    if (b == empty) return true;
  }
  return false;
}

// What an ASCII key may store: never the bytes that structure the records
// (00h to 03h), nor other controls the terminal would act on when the text
// is echoed; BS, LF, FF and ESC are text and show as symbols.
bool IsStorable(std::uint8_t b) {
  if (b < 0x20) return b == 0x08 || b == 0x0A || b == 0x0C || b == 0x1B;
  return b != 0x7F;
}

Offset At(Offset record, Offset col) { return static_cast<Offset>(record + col); }
Offset At(Offset record, std::size_t col) { return static_cast<Offset>(record + col); }

ByteMode ModeOf(const Document& document) {
  return document.form.encoding == TextEncoding::kUtf8 ? ByteMode::kUtf8 : ByteMode::kEightBit;
}

// The longest character overwrite looks at: a cluster of more stored bytes
// (a base under hundreds of marks) is replaced in pieces of this length.
constexpr std::size_t kLongestReplaced = 1024;

// Overwrite mode: the stored bytes of the character under the cursor, 0 at
// the end of the line.
std::size_t CharacterAtCursorLength(const Document& document) {
  const EditState& e = document.edit;
  std::string rest;
  for (std::size_t p = e.curCol;
       e.curLine + p < TextSegment::kSize && rest.size() < kLongestReplaced; ++p) {
    const std::uint8_t b = document.text.byte(At(e.curLine, p));
    if (IsEndByte(b)) break;
    rest.push_back(static_cast<char>(b));
  }
  return NextBoundary(rest, 0, ModeOf(document));
}

// Overwrite mode: the `replaced` stored bytes at the cursor make way for
// `length` new ones. The rest of the line moves with its end bytes and the
// block marks on it; bytes it leaves at the end become free space again.
// False, with nothing moved, when the segment has no room for the growth
// (FitsAtTop, which the caller asks first, leaves room).
bool MakeWayInOverwrite(Document& document, std::size_t replaced, std::size_t length) {
  if (replaced == length) return true;
  EditState& e = document.edit;
  TextSegment& text = document.text;
  const std::size_t room = TextSegment::kSize - e.curLine;
  const std::size_t from = e.curCol + replaced;
  std::size_t end = from;
  while (end < room && !IsEndByte(text.byte(At(e.curLine, end)))) ++end;
  if (end < room && text.byte(At(e.curLine, end)) == kLineEndMark) ++end;
  if (end < room && text.byte(At(e.curLine, end)) == kRecordEnd) ++end;
  std::string rest;
  for (std::size_t p = from; p < end; ++p)
    rest.push_back(static_cast<char>(text.byte(At(e.curLine, p))));
  const std::size_t to = e.curCol + length;
  if (to + rest.size() > room) return false;
  for (std::size_t i = 0; i < rest.size(); ++i)
    text.setByte(At(e.curLine, to + i), static_cast<std::uint8_t>(rest[i]));
  for (std::size_t p = to + rest.size(); p < end; ++p) text.setByte(At(e.curLine, p), 0);
  // A mark after the replaced character moves with the rest; one inside it
  // goes to the end of the new one.
  BlockMarks& b = document.block;
  const auto follow = [&](Offset line, Offset& col) {
    if (line != e.curLine || col == kMarkInTail || col <= e.curCol) return;
    col = col >= from ? static_cast<Offset>(col - replaced + length) : static_cast<Offset>(to);
  };
  follow(b.blockBeginLine, b.blockBeginCol);
  follow(b.blockEndLine, b.blockEndCol);
  return true;
}

// The stored bytes of a typed character from 80h, none when this text
// cannot keep it: a UTF-8 text keeps every character as its UTF-8 bytes, an
// 8-bit text only those DEC Multinational holds, as their bytes.
std::string StoredFormOf(const Document& document, const TypedCharacter& typed) {
  std::string bytes;
  if (!typed.valid) return bytes;
  if (document.form.encoding == TextEncoding::kUtf8) return EscapeForStore(typed.utf8);
  if (const auto byte = MultinationalByte(typed.codePoint)) {
    bytes.push_back(static_cast<char>(*byte));
    return EscapeForStore(bytes);
  }
  return bytes;
}

// Closing the open line puts the marks carried in the line tail back on it
// after the cursor. Where the line goes on open with that text still waiting
// in the tail (drawing the screen anew brought text in, or the view stepped
// right), the tail still goes down with RETURN and takes typing in front of
// it: the marks travel in it again rather than keep a column that typing
// leaves behind and a split leaves past the end of the line above.
void CarryTailMarksAgain(Document& document) {
  const EditState& e = document.edit;
  BlockMarks& b = document.block;
  const LineTail& tail = document.lineTail;
  auto carry = [&](Offset line, Offset& col, std::size_t at) {
    if (at != LineTail::kNoMark && line == e.curLine && col == e.curCol + at) col = kMarkInTail;
  };
  carry(b.blockBeginLine, b.blockBeginCol, tail.beginMarkAt);
  carry(b.blockEndLine, b.blockEndCol, tail.endMarkAt);
}

void ScrollViewRight(Document& document, Screen& screen) {
  EditState& e = document.edit;
  // The line is opened again at once.
  CloseLine(document, screen);
  e.hOffset = static_cast<std::uint16_t>(e.hOffset + kViewStep);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
  // A MakeRoom inside CloseLine may have put records after this one; then
  // the line has to be opened afresh before it can grow. Else it grows in
  // place with its tail still waiting, and the marks go on in the tail.
  if (!CurrentRecordIsLast(document)) {
    if (!OpenLine(document, screen)) return;
  } else if (e.insertMode) {
    CarryTailMarksAgain(document);
  }
  e.lineOpen = true;
}

// Whether the text after the cursor of the open line holds a tab or a byte
// from 80h (in overwrite mode the byte under the cursor counts, which typing
// replaces): a character typed before a tab changes its columns, one typed
// before a combining mark joins it, and a wide character pushed to the right
// edge is cut there, so the row is drawn anew rather than shifted by the
// terminal.
bool RestNeedsRedraw(const Document& document) {
  const auto needs = [](std::uint8_t b) { return b == chr::kTab || b >= 0x80; };
  const EditState& e = document.edit;
  if (e.insertMode) {
    for (const std::uint8_t b : document.lineTail.bytes) {
      if (IsEndByte(b) || b == 0) return false;
      if (needs(b)) return true;
    }
    return false;
  }
  for (std::size_t p = e.curCol; p < TextSegment::kSize; ++p) {
    const std::uint8_t b = document.text.byte(At(e.curLine, static_cast<Offset>(p)));
    if (IsEndByte(b) || b == 0) return false;
    if (needs(b)) return true;
  }
  return false;
}

// The view steps on when typing has taken the cursor past it by `rule`;
// else a row whose tabs moved is drawn anew.
void FollowTyping(Document& document, Screen& screen, ViewRule rule, bool redraw) {
  EditState& e = document.edit;
  if (ViewFor(CursorColumn(document), e.hOffset, rule, screen.textColumns()) != e.hOffset) {
    ScrollViewRight(document, screen);
  } else if (redraw) {
    RedisplayCursorRow(document, screen);
    PlaceCursor(document, screen);
  }
}

void TypeBeyondAscii(Document& document, Screen& screen, KeyCode key);

// The byte that follows the cursor of the open line: in insert mode the
// first of the line tail, in overwrite mode the one under the cursor.
std::uint8_t ByteAfterCursor(const Document& document) {
  const EditState& e = document.edit;
  if (e.insertMode) return document.lineTail.bytes[0];
  return document.text.byte(At(e.curLine, e.curCol));
}

// A typed character may join the bytes after it into one character (a
// combining mark there now marks it): the cursor then goes on past them,
// never standing inside a character. The line is closed for that, as the
// mark waits in the line tail; the next key opens it again.
void StepOverJoinedBytes(Document& document, Screen& screen) {
  EditState& e = document.edit;
  if (!e.lineOpen || ModeOf(document) != ByteMode::kUtf8) return;
  const std::uint8_t next = ByteAfterCursor(document);
  if (IsEndByte(next) || next < 0x80) return;
  CloseLine(document, screen);
  const std::string line = LineText(document.text, e.curLine);
  if (IsBoundary(line, e.curCol - kTextStart, ByteMode::kUtf8)) return;
  e.curCol = NextCharPosition(document, e.curCol);
  if (FitViewToCursor(document, screen)) Redisplay(document, screen);
  PlaceCursor(document, screen);
}

// The line tail holds no text, only its end: the new line RETURN opens
// shows nothing yet.
bool TailIsEmpty(const Document& document) {
  const std::uint8_t first = document.lineTail.bytes[0];
  return first == kRecordEnd || first == kLineEndMark || first == 0;
}

// An empty line of the block shows one reverse cell in column 1; the first
// character typed there in insert mode pushes that cell right, where the
// line has no text. True when it does, so that the cell is put back.
bool PushesEmptyLineCell(const Document& document, const Screen& screen) {
  const EditState& e = document.edit;
  if (!e.insertMode || e.hOffset != 1 || e.curCol != kTextStart || !TailIsEmpty(document))
    return false;
  const int row = e.cursorRow - 1;
  return AttrReverse(screen.console.terminal().At(row, 0).attr);
}
void PutBackPushedCell(Document& document, Screen& screen) {
  const EditState& e = document.edit;
  const int col = CursorScreenColumn(document);
  if (col > screen.textColumns()) return;
  screen.console.WriteAttributes(e.cursorRow, col, 1, &kAttrNormal);
}

// TAB types spaces up to the next tab stop (a real tab where the text is
// indented with tabs, TabKeyTypesTab); SHIFT TAB a real tab, one byte that
// takes the same columns.
void TypeTab(Document& document, Screen& screen, bool realTab) {
  EditState& e = document.edit;
  const int width = TabWidthInForce(document);
  const int column = CursorColumn(document);
  const int count = realTab ? 1 : width - (column - 1) % width;
  if (!FitsAtTop(document, static_cast<std::size_t>(count))) {
    RefuseKey(document, screen, kLineFull);
    return;
  }
  const bool redraw = realTab || RestNeedsRedraw(document);
  for (int i = 0; i < count; ++i) {
    // Overwrite replaces whole characters, as a typed key does.
    if (!e.insertMode) {
      const std::size_t replaced = CharacterAtCursorLength(document);
      if (replaced > 1) MakeWayInOverwrite(document, replaced, 1);
    }
    document.text.setByte(At(e.curLine, e.curCol), realTab ? chr::kTab : ' ');
    e.bufTop = static_cast<Offset>(e.bufTop + 1);
    SetRenditionForTyping(document, screen);
    const bool pushesCell = PushesEmptyLineCell(document, screen);
    if (!realTab) screen.console.PutChar(' ');
    e.curCol = static_cast<Offset>(e.curCol + 1);
    if (pushesCell && !realTab) PutBackPushedCell(document, screen);
    FollowTyping(document, screen, realTab ? ViewRule::kTyped : ViewRule::kTypedSpace,
                 redraw && i + 1 == count);
  }
  StepOverJoinedBytes(document, screen);
  CheckCapacity(document);
}

// RETURN in front of the block's begin mark takes it down with the text after
// the cursor. An end mark left on this line (on the last line's record end,
// which carries no mark, or before the begin where typing in front of the
// begin moved the begin past that record end's column) would then stand
// before it: it goes down too, onto the line end of the carried text.
void CarryEndMarkWithBegin(Document& document) {
  BlockMarks& b = document.block;
  LineTail& tail = document.lineTail;
  if (!b.blockBegun || !b.blockEnded || b.blockBeginCol != kMarkInTail) return;
  if (b.blockEndLine != document.edit.curLine || b.blockEndCol == kMarkInTail) return;
  std::size_t end = 0;
  while (end < tail.bytes.size() && !IsEndByte(tail.bytes[end])) ++end;
  // A zero byte: an empty tail area, nothing carried.
  if (end >= tail.bytes.size() || tail.bytes[end] == 0) return;
  tail.endMarkAt = end;
  b.blockEndCol = kMarkInTail;
}

// A split whose carried text finds no room at the top of the segment is taken
// back: the text waiting in the line tail goes back behind the cursor. Only
// the current line is left in memory then, so it is the last record.
void UndoSplit(Document& document, Screen& screen) {
  EditState& e = document.edit;
  e.lineOpen = true;
  CloseLine(document, screen);
  e.lineNumber = e.lineNumber - 1;
  RefuseKey(document, screen, kLineFull);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

void TypeReturn(Document& document, Screen& screen) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  Console& c = screen.console;

  // Overwrite mode moves onto the next line, which must be in memory.
  // Bringing text in needs complete records, so the line is closed first.
  if (!e.insertMode && text.nextLink(e.curLine) == kNextPagedOut) {
    if (e.lineOpen) CloseLine(document, screen);
    if (!LineWalker(document, e.curLine).Next()) {
      c.Beep();
      return;
    }
  }
  e.lineNumber = e.lineNumber + 1;
  if (e.hOffset != 1) {
    const bool open = e.lineOpen;
    e.hOffset = 1;
    Redisplay(document, screen);
    if (open && !e.lineOpen && e.insertMode) CarryTailMarksAgain(document);
  }
  if (e.insertMode && CursorScreenColumn(document) <= screen.textColumns()) {
    PlaceCursor(document, screen);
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
    if (e.insertMode) CarryEndMarkWithBegin(document);
    text.setByte(At(e.curLine, split), kLineEndMark);
    text.setByte(At(e.curLine, static_cast<Offset>(split + 1)), kRecordEnd);
    // A mark left on the old record end (a record end carries no mark) now
    // stands on the line end in front of it.
    Relocation shortened(document.positions);
    shortened.Shortened(e.curLine);
    shortened.Commit(text);
    // The block then ends on this line: the new line after it lies outside.
    const BlockMarks& b = document.block;
    if (b.blockEndLine == e.curLine && b.blockEndCol != kMarkInTail && b.reverseOn)
      SetBlockRendition(document, screen, false);
    e.bufTop = static_cast<Offset>(e.bufTop + 2);
    if (At(e.curLine, static_cast<Offset>(split + 2)) > e.bufTop) {
      e.bufTop = At(e.curLine, static_cast<Offset>(split + 2));
    }
    e.lineOpen = false;
    CheckCapacity(document);
    // The new line's header and the text carried down into it must fit.
    const std::size_t carried = e.insertMode ? TailLength(document) : 0;
    if (!EnsureRoomAtTop(document, 4 + carried)) {
      UndoSplit(document, screen);
      return;
    }
    // The erase took the row's cells from the cursor on; an empty line of
    // the block keeps its one reverse cell.
    if (b.blockBegun && b.blockEnded) HighlightCursorRow(document, screen);
    c.PutChar(vt::kNextLine);
    if (e.insertMode) {
      std::uint8_t first = document.lineTail.bytes[0];
      if (first != kRecordEnd && first != kLineEndMark) {
        DrawLineTail(document, screen);
        c.PutChar(vt::kCarriageReturn);
      }
    }
    RowDown(document, screen);
    InsertEmptyRecordAfter(document);
    // Room stays reserved for the carried text that closing appends.
    e.bufTop = static_cast<Offset>(e.bufTop + carried);
    e.lineOpen = true;
    e.hOffset = 1;
    if (!e.insertMode || TailIsEmpty(document)) MarkEmptyNewLine(document, screen);
    return;
  }

  if (!e.insertMode) {
    // Overwrite mode: no split, the cursor goes to the next line.
    if (!e.lineOpen && !text.hasLineEndMark(e.curLine)) {
      if (!OpenLine(document, screen)) {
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
      CheckCapacity(document);
    }
    c.PutChar(vt::kNextLine);
    const Offset next = text.nextLink(e.curLine);
    // The rendition follows the cursor onto the next line as a move down
    // switches it, before the line is drawn in it.
    const BlockMarks& b = document.block;
    if (e.curLine == b.blockEndLine && b.reverseOn) SetBlockRendition(document, screen, false);
    if (next == b.blockBeginLine && b.blockEnded && !b.reverseOn)
      SetBlockRendition(document, screen, true);
    if (e.cursorRow >= screen.textRows()) {
      DrawLineText(document, screen, next);
      c.PutChar(vt::kCarriageReturn);
    }
    RowDown(document, screen);
    e.curLine = next;
    e.curCol = kTextStart;
    e.hOffset = 1;
    MarkEmptyBlockLine(document, screen);
    if (e.cursorRow >= screen.textRows()) HighlightScrolledInRow(document, screen);
    return;
  }

  // Insert mode with a line after this one: split at the cursor.
  CarryEndMarkWithBegin(document);
  text.setByte(At(e.curLine, e.curCol), kLineEndMark);
  text.setByte(At(e.curLine, static_cast<Offset>(e.curCol + 1)), kRecordEnd);
  if (e.lineOpen) {
    e.bufTop = static_cast<Offset>(e.bufTop + 2);
    e.lineOpen = false;
  }
  if (At(e.curLine, static_cast<Offset>(e.curCol + 2)) > e.bufTop) {
    e.bufTop = At(e.curLine, static_cast<Offset>(e.curCol + 2));
  }
  CheckCapacity(document);
  const std::size_t carried = TailLength(document);
  if (!EnsureRoomAtTop(document, 4 + carried)) {
    UndoSplit(document, screen);
    return;
  }
  // A line of the block left empty shows its one reverse cell.
  MarkEmptyBlockLine(document, screen);
  c.PutChar(vt::kNextLine);
  if (e.cursorRow < screen.textRows()) {
    c.PutString(vt::kInsertLine);
    e.cursorRow = static_cast<std::uint16_t>(e.cursorRow + 1);
  }
  const Offset header = LinkHeaderAfterCurrent(document);
  // Room stays reserved for the carried text that closing appends.
  e.bufTop = static_cast<Offset>(e.bufTop + 4 + carried);
  e.curLine = header;
  e.curCol = kTextStart;
  DrawLineTail(document, screen);
  c.PutChar(vt::kCarriageReturn);
  e.lineOpen = true;
  if (TailIsEmpty(document)) MarkEmptyNewLine(document, screen);
}

void AutoIndent(Document& document, Screen& screen) {
  if (!document.settings.autoIndent) return;
  TextSegment& text = document.text;
  EditState& e = document.edit;
  if (e.lineOpen) {
    // The leading spaces and tabs of the line above as they stand. Both
    // lines begin at column 1, so a tab typed as a real one takes the
    // columns it takes there. Typing may move records: the line above is
    // read afresh for each, at the column the new line has reached.
    for (;;) {
      const Offset prev = text.prevLink(e.curLine);
      if (!IsPrevRecord(prev)) break;
      const std::uint8_t above = text.byte(At(prev, e.curCol));
      if (above != ' ' && above != chr::kTab) break;
      const Offset from = e.curCol;
      const KeyCode key = KeyCode::Character(above);
      TypeChar(document, screen, above == chr::kTab ? key.withShift() : key);
      // A refused key ends the copy.
      if (!e.lineOpen || e.curCol != from + 1) break;
    }
    return;
  }
  const Offset prev = text.prevLink(e.curLine);
  if (IsPrevRecord(prev)) {
    // Over the blanks and tabs the two lines share, column for column; a
    // blank that a combining mark joins is no blank of its own.
    const auto blank = [](std::uint8_t b) { return b == ' ' || b == chr::kTab; };
    const std::string line = LineText(text, e.curLine);
    const ByteMode mode = ByteModeOf(document.form);
    while (blank(text.byte(At(e.curLine, e.curCol))) &&
           text.byte(At(e.curLine, e.curCol)) == text.byte(At(prev, e.curCol)) &&
           IsBoundary(line, static_cast<std::size_t>(e.curCol + 1 - kTextStart), mode)) {
      e.curCol = static_cast<Offset>(e.curCol + 1);
    }
  }
  if (FitViewToCursor(document, screen)) Redisplay(document, screen);
  PlaceCursor(document, screen);
  BlockMarks& b = document.block;
  if (b.blockBegun && b.blockEnded) {
    if (e.curLine == b.blockBeginLine && b.blockBeginCol <= e.curCol)
      SetBlockRendition(document, screen, true);
    if (e.curLine == b.blockEndLine && e.curCol > b.blockEndCol)
      SetBlockRendition(document, screen, false);
  }
}

}  // namespace

void RowDown(Document& document, const Screen& screen) {
  if (document.edit.cursorRow < screen.textRows()) ++document.edit.cursorRow;
}

void TypeChar(Document& document, Screen& screen, KeyCode key) {
  // A byte that continues a character whose lead went elsewhere.
  if (key.continuesCharacter()) return;
  EditState& e = document.edit;
  Console& c = screen.console;
  std::uint8_t ch = key.low();
  // Pasted text goes in as it came: no auto-indent, tabs as tabs, DEL and
  // ESC as characters, never as the keys.
  const bool pasted = key.pasted();
  if (DropsRestOfPaste(document, screen, key)) return;

  CheckCapacity(document);
  RecordsChanged(document);
  e.wantCol = 0;
  e.textChanged = true;

  // A line the window cannot hold whole shows only its part in memory,
  // whose columns are not the line's: it is not edited.
  if (!e.lineOpen && CurrentLineIsCut(document)) {
    RefuseKey(document, screen, kLineTooLong);
    return;
  }
  if (ch == chr::kReturn) {
    if (!e.lineOpen && (e.insertMode || document.text.nextLink(e.curLine) == kNoNext)) {
      if (!OpenLine(document, screen)) {
        RefuseKey(document, screen, kLineFull);
        return;
      }
    }
    TypeReturn(document, screen);
    if (!pasted) AutoIndent(document, screen);
    return;
  }
  if (ch == chr::kDelete && !pasted) {
    DeleteBack(document, screen);
    return;
  }
  if (key.isUtf8Byte() || ch >= 0x80) {
    TypeBeyondAscii(document, screen, key);
    return;
  }
  if (key.ctrlAlone()) {
    // CTRL with a character key stores nothing, but the line is opened.
    if (!e.lineOpen && OpenLine(document, screen)) e.lineOpen = true;
    return;
  }
  // ESC alone is the key that cancels prompts; SHIFT ESC (Alt-Esc) types it.
  if (ch == chr::kEscape && !key.shift() && !pasted) {
    c.Beep();
    return;
  }
  if (ch != chr::kTab && !IsStorable(ch)) {
    c.Beep();
    return;
  }
  if (!OpenLineForTyping(document, screen)) return;
  if (ch == chr::kTab) {
    TypeTab(document, screen, key.shift() || pasted || TabKeyTypesTab(document));
    return;
  }
  // A line that fills the window alone cannot be moved out of the way: it
  // grows until the segment would overflow, and no further.
  if (!FitsAtTop(document, 1)) {
    RefuseKey(document, screen, kLineFull);
    return;
  }

  if (ch == chr::kLineFeed && key.shift()) ch = chr::kFormFeed;
  bool redraw = RestNeedsRedraw(document);
  // Overwrite replaces the whole character under the cursor: one of several
  // bytes (a wide one among them) takes the rest of the line with it.
  if (!e.insertMode) {
    const std::size_t replaced = CharacterAtCursorLength(document);
    if (replaced > 1) {
      MakeWayInOverwrite(document, replaced, 1);
      redraw = true;
    }
  }
  document.text.setByte(At(e.curLine, e.curCol), ch);
  SetRenditionForTyping(document, screen);
  const bool pushesCell = PushesEmptyLineCell(document, screen);
  e.curCol = static_cast<Offset>(e.curCol + 1);
  e.bufTop = static_cast<Offset>(e.bufTop + 1);
  EchoTextByte(screen, ch);
  if (pushesCell) PutBackPushedCell(document, screen);
  FollowTyping(document, screen, ViewRule::kTyped, redraw);
  StepOverJoinedBytes(document, screen);
}

namespace {

// A character from 80h: a DEC Multinational letter's key, or the lead of a
// UTF-8 form whose other keys follow. It goes in as the text keeps it; the
// row is drawn again from its record, since the character may take more
// bytes than cells, or two cells, or join the one before it.
void TypeBeyondAscii(Document& document, Screen& screen, KeyCode key) {
  EditState& e = document.edit;
  const TypedCharacter typed = ReadCharacter(screen, key);
  if (key.withoutStates(KeyCode::kUtf8ByteState).ctrlAlone()) {
    // CTRL with a character key stores nothing, but the line is opened.
    if (!e.lineOpen && OpenLine(document, screen)) e.lineOpen = true;
    return;
  }
  const std::string stored = StoredFormOf(document, typed);
  if (stored.empty()) {
    screen.console.Beep();
    return;
  }
  if (!OpenLineForTyping(document, screen)) return;
  // A combining mark or other zero-width character joins the character
  // before it, in overwrite mode too; any other replaces the one under the
  // cursor there.
  const bool joins = ModeOf(document) == ByteMode::kUtf8 && CodePointWidth(typed.codePoint) == 0;
  const std::size_t replaced = e.insertMode || joins ? 0 : CharacterAtCursorLength(document);
  if (!FitsAtTop(document, stored.size())) {
    RefuseKey(document, screen, kLineFull);
    return;
  }
  if (!e.insertMode && !MakeWayInOverwrite(document, replaced, stored.size())) {
    RefuseKey(document, screen, kLineFull);
    return;
  }
  for (const char b : stored) {
    document.text.setByte(At(e.curLine, e.curCol), static_cast<std::uint8_t>(b));
    e.curCol = static_cast<Offset>(e.curCol + 1);
  }
  e.bufTop = static_cast<Offset>(e.bufTop + stored.size());
  FollowTyping(document, screen, ViewRule::kTyped, true);
  StepOverJoinedBytes(document, screen);
}

}  // namespace

void ComposeCharacter(Document& document, Screen& screen) {
  Console& c = screen.console;
  c.KeyboardLightOn(0x82);
  KeyCode key = ReadKey(screen);
  if (key.isFunction() || key.ctrl()) {
    c.Beep();
    c.KeyboardLightOff(0x82);
    return;
  }
  RecordsChanged(document);
  const auto composed = static_cast<std::uint8_t>(key.low() + 0x80);
  if (composed <= 0xA0 || IsComposeReserved(composed)) {
    c.Beep();
    c.KeyboardLightOff(0x82);
    return;
  }
  TypeChar(document, screen, KeyCode::Character(composed));
  c.KeyboardLightOff(0x82);
}

}  // namespace zek
