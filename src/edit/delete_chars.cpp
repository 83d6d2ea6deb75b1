// DEL, REMOVE and CTRL REMOVE: characters and words taken out of the
// cursor's line, and the joins at the line's two ends.
#include "edit/delete_chars.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/control_strings.h"
#include "display/line_view.h"
#include "display/message_area.h"
#include "display/movement.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "edit/line_edits.h"
#include "edit/open_line.h"
#include "text/columns.h"
#include "text/document.h"
#include "text/file_form.h"
#include "text/paging.h"
#include "text/stored_chars.h"

namespace zek {
namespace {

using namespace edit;

Offset At(Offset record, Offset col) { return static_cast<Offset>(record + col); }

// The screen column of the cursor: one past the last just after typing into it.
int ScreenColumn(const Document& document) { return CursorScreenColumn(document); }

// Room at bufTop for joining `first` and its successor, with both lines
// (brought in by `bring`) still in memory; false when the window cannot
// give it.
template <typename Bring>
bool RoomForJoin(Document& document, Bring bring, bool firstIsCurrent) {
  for (int tries = 0; tries < 3; ++tries) {
    if (!bring(document)) return false;
    const Offset cur = document.edit.curLine;
    const Offset first = firstIsCurrent ? cur : document.text.prevLink(cur);
    const Offset second = firstIsCurrent ? document.text.nextLink(cur) : cur;
    if (!IsPrevRecord(first) && !firstIsCurrent) return false;
    if (!IsNextRecord(second) && firstIsCurrent) return false;
    const std::size_t need = JoinSize(document, first, second);
    if (FitsAtTop(document, need)) return true;
    const JoinPartner partner = firstIsCurrent ? JoinPartner::kNext : JoinPartner::kPrevious;
    if (!EnsureRoomAtTop(document, need, partner)) return false;
  }
  return false;
}

// After a join the cursor stands at the seam. A line that began with a
// combining mark has given it to the last character of the line before:
// the cursor stands on that character then, not inside it.
void StandOnJoinedCharacter(Document& document) {
  document.edit.curCol = CharStartPosition(document, document.edit.curCol);
}

// DEL at column 1: the line joins the end of the one before it; the cursor
// stands on the first character that came from this line.
void JoinToPrevious(Document& document, Screen& screen) {
  EditState& e = document.edit;
  TextSegment& text = document.text;
  BlockMarks& b = document.block;
  CheckCapacity(document);
  if (text.prevLink(e.curLine) == kNoPrev) return;
  if (!RoomForJoin(document, BringPreviousWhole, false)) {
    RefuseFullLine(screen);
    return;
  }
  e.lineNumber = e.lineNumber - 1;
  // The block's first line is gone as a line of its own: the begin mark
  // goes. An end mark here ends the block with the whole joined line.
  if (b.blockBegun && b.blockBeginLine == e.curLine) DropBeginMark(document, screen);
  const bool endsHere = b.blockEnded && b.blockEndLine == e.curLine;
  JoinRecords(document, text.prevLink(e.curLine), e.curLine);
  StandOnJoinedCharacter(document);
  if (endsHere) b.blockEndCol = static_cast<Offset>(text.lineEnd(e.curLine) - e.curLine);
  e.hOffset = static_cast<std::uint16_t>(
      ViewFor(CursorColumn(document), 1, ViewRule::kJoin, screen.textColumns()));
  if (e.cursorRow > 1) --e.cursorRow;
  Redisplay(document, screen);
  PlaceCursor(document, screen);
  CheckCapacity(document);
}

// REMOVE at the line end: the next line joins this one; the cursor stays,
// on the first character that came from there.
void JoinNext(Document& document, Screen& screen) {
  EditState& e = document.edit;
  TextSegment& text = document.text;
  BlockMarks& b = document.block;
  CheckCapacity(document);
  if (text.nextLink(e.curLine) == kNoNext) {
    // A last line that keeps a line end loses it.
    const Offset end = text.lineEnd(e.curLine);
    text.setByte(end, kRecordEnd);
    text.setByte(static_cast<Offset>(end + 1), 0);
    RecordsChanged(document);
    Redisplay(document, screen);
    return;
  }
  if (!RoomForJoin(document, BringNextWhole, true)) {
    RefuseFullLine(screen);
    return;
  }
  // This line's line end goes, and the block would grow over the line that
  // comes up: a block on this line alone goes, and so does an end mark
  // here. A begin mark here stays on its character, and so do the marks on
  // the line that comes up.
  const bool beginsHere = b.blockBegun && b.blockBeginLine == e.curLine;
  const bool endsHere = b.blockEnded && b.blockEndLine == e.curLine;
  if (beginsHere && endsHere) {
    UndefineBlock(document, screen);
  } else if (endsHere) {
    DropEndMark(document, screen);
  }
  JoinRecords(document, e.curLine, text.nextLink(e.curLine));
  StandOnJoinedCharacter(document);
  FitViewToCursor(document, screen);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
  CheckCapacity(document);
}

// After bytes of the cursor's line went: the row drawn again when the tabs
// moved or the view must shift, else only the block's cells.
void ShowLineAfterRemoval(Document& document, Screen& screen, bool redraw) {
  if (FitViewToCursor(document, screen)) {
    Redisplay(document, screen);
  } else if (redraw) {
    RedisplayCursorRow(document, screen);
  } else {
    ShowBlock(document, screen);
  }
  PlaceCursor(document, screen);
}

// The start of every deleting command: the line closed, and refused when
// the window cannot hold it whole.
bool BeginEdit(Document& document, Screen& screen) {
  if (document.edit.lineOpen) CloseLine(document, screen);
  if (!CursorLineEditable(document, screen)) return false;
  document.edit.textChanged = true;
  document.edit.wantCol = 0;
  return true;
}

}  // namespace

void DeleteBack(Document& document, Screen& screen) {
  EditState& e = document.edit;
  Console& c = screen.console;
  if (!BeginEdit(document, screen)) return;
  RecordsChanged(document);
  if (e.curCol <= kTextStart) {
    JoinToPrevious(document, screen);
    return;
  }
  const int s = ScreenColumn(document);
  // The character before the cursor goes whole, whatever its bytes.
  const Offset from = PrevCharPosition(document, e.curCol);
  const auto count = static_cast<Offset>(e.curCol - from);
  if (ColumnsShiftFrom(document, from)) {
    // A tab goes, or one after the gap takes other columns now, or a
    // character of several bytes: the row is drawn anew (the view goes back
    // when the cursor left it).
    e.curCol = from;
    RemoveBytes(document, from, count);
    ShowLineAfterRemoval(document, screen, true);
    return;
  }
  if (s != 1) {
    // Beyond the last column the terminal's cursor already stands on it.
    if (s != screen.textColumns() + 1) c.PutChar(vt::kBackspace);
    c.PutString(vt::kDeleteChar);
    RefillLastColumn(document, screen);
    e.curCol = from;
    RemoveBytes(document, from, count);
    ShowBlock(document, screen);
    return;
  }
  // The character lies just left of the view: the view goes back by 30.
  e.curCol = from;
  RemoveBytes(document, from, count);
  FitViewToCursor(document, screen);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

void RemoveChar(Document& document, Screen& screen) {
  EditState& e = document.edit;
  Console& c = screen.console;
  if (e.lineOpen) CloseLine(document, screen);
  const std::uint8_t at = document.text.byte(At(e.curLine, e.curCol));
  if (at == kRecordEnd) return;  // the end of the file's last line
  if (!BeginEdit(document, screen)) return;
  RecordsChanged(document);
  if (at == kLineEndMark) {
    JoinNext(document, screen);
    return;
  }
  // The character at the cursor goes whole, whatever its bytes.
  const auto count = static_cast<Offset>(NextCharPosition(document, e.curCol) - e.curCol);
  if (ColumnsShiftFrom(document, e.curCol)) {
    // A tab goes whole, or one after it takes other columns now, or a
    // character of several bytes.
    RemoveBytes(document, e.curCol, count);
    ShowLineAfterRemoval(document, screen, true);
    return;
  }
  // Beyond the last column the removed character is not on the screen.
  if (ScreenColumn(document) <= screen.textColumns()) {
    c.PutString(vt::kDeleteChar);
    RefillLastColumn(document, screen);
  }
  RemoveBytes(document, e.curCol, count);
  ShowBlock(document, screen);
}

void RemoveWord(Document& document, Screen& screen) {
  EditState& e = document.edit;
  TextSegment& text = document.text;
  Console& c = screen.console;
  if (!BeginEdit(document, screen)) return;
  RecordsChanged(document);
  // Leading characters that are no word characters, then one word (of
  // letters and digits of any script, character by character); the
  // character after it stays.
  const std::string line = LineText(text, e.curLine);
  const ByteMode mode = TextByteMode(document);
  const std::size_t cursor = e.curCol - kTextStart;
  std::size_t end = cursor;
  bool inWord = false;
  for (std::size_t n = 0; end < line.size() && n < line.size(); ++n) {
    const bool word = IsStoredWordCharAt(line, end, mode);
    if (!word && inWord) break;
    if (word) inWord = true;
    end = NextStoredBoundary(line, end, mode);
  }
  const auto count = static_cast<Offset>(end > cursor ? end - cursor : 0);
  if (count == 0) return;
  if (RemoveBytes(document, e.curCol, count)) {
    RedisplayCursorRow(document, screen);
    PlaceCursor(document, screen);
    return;
  }
  // Beyond the last column what went was not on the screen; else the rest
  // of the row is drawn again, up to the last screen column.
  if (ScreenColumn(document) > screen.textColumns()) return;
  c.PutString(vt::kSaveCursor);
  c.PutString(vt::kEraseLineRight);
  const int room = screen.textColumns() + 1 - ScreenColumn(document);
  Offset at = At(e.curLine, e.curCol);
  for (int shown = 0; shown < room && !IsEndByte(text.byte(at)); ++shown, ++at) {
    EchoTextByte(screen, text.byte(at));
  }
  c.PutString(vt::kRestoreCursor);
  ShowBlock(document, screen);
}

}  // namespace zek
