// The open line: the current record moved to the top of the used area where
// it can grow, the text after the cursor held in the line tail meanwhile,
// and the room that typing and splitting need there.
#include "edit/open_line.h"

#include <algorithm>
#include <string_view>

#include "console/control_strings.h"
#include "console/key_code.h"
#include "display/char_cells.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "edit/tab_edits.h"
#include "text/columns.h"
#include "text/document.h"
#include "text/line_store.h"
#include "text/line_walker.h"
#include "text/paging.h"

namespace zek {
namespace {

Offset At(Offset record, Offset col) { return static_cast<Offset>(record + col); }

// A record that is already the last one, with nothing but zero bytes up to
// bufTop, can grow where it stands; so a line that fills the window alone can
// still be typed into.
bool CanGrowInPlace(const Document& document) {
  const Offset end = document.text.recordEnd(document.edit.curLine);
  if (end >= document.edit.bufTop || !CurrentRecordIsLast(document)) return false;
  for (Offset at = static_cast<Offset>(end + 1); at < document.edit.bufTop; ++at) {
    if (document.text.byte(at) != 0) return false;
  }
  return true;
}

// Copies the current record to bufTop, relinking it; false when the segment
// cannot hold the copy.
bool MoveRecordToTop(Document& document) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  const Offset from = e.curLine;
  const std::size_t size = static_cast<Offset>(text.recordEnd(from) - from) + 1u;
  if (!FitsAtTop(document, size)) return false;
  const Offset to = e.bufTop;
  // The gap left behind is the open line's to take back: OpenLine has said
  // the records changed, and a compaction made since, inside the capacity
  // check that follows a copy, must not pull the copy down again.
  for (std::size_t i = 0; i < size; ++i) {
    text.setByte(static_cast<Offset>(to + i), text.byte(static_cast<Offset>(from + i)));
  }
  const Offset prev = text.prevLink(to);
  const Offset next = text.nextLink(to);
  if (IsPrevRecord(prev)) text.setNextLink(prev, to);
  if (IsNextRecord(next)) text.setPrevLink(next, to);
  Relocation relocation(document.positions);
  relocation.Moved(from, to);
  relocation.Commit(text);
  e.bufTop = static_cast<Offset>(to + size);
  return true;
}

// The part of the line from the cursor on goes into the line tail, with the
// block marks that stand in it noted by the index of their byte.
void CopyTailOut(Document& document) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  BlockMarks& b = document.block;
  LineTail& tail = document.lineTail;
  tail.beginMarkAt = LineTail::kNoMark;
  tail.endMarkAt = LineTail::kNoMark;
  std::size_t out = 0;
  const Offset end = text.recordEnd(e.curLine);
  auto carryMarks = [&](Offset col) {
    if (b.blockBeginLine == e.curLine && b.blockBeginCol == col) {
      tail.beginMarkAt = out;
      b.blockBeginCol = kMarkInTail;
    }
    if (b.blockEndLine == e.curLine && b.blockEndCol == col) {
      tail.endMarkAt = out;
      b.blockEndCol = kMarkInTail;
    }
  };
  Offset col = e.curCol;
  for (; At(e.curLine, col) != end && out + 1 < tail.bytes.size(); ++col) {
    carryMarks(col);
    tail.bytes[out++] = text.byte(At(e.curLine, col));
  }
  // A mark on the record end of the file's last line is not carried: it
  // keeps its column, which typing in front of it moves onto a character.
  // An end mark there behind a carried begin goes with it, though: the
  // text typed in front of the begin lies outside the block.
  if (tail.beginMarkAt != LineTail::kNoMark && At(e.curLine, col) == end) carryMarks(col);
  tail.bytes[out] = kRecordEnd;
}

}  // namespace

void CheckCapacity(Document& document) {
  if (document.edit.bufTop >= kMakeRoomLevel) MakeRoom(document);
}

// Whether `need` more bytes fit at bufTop with the slack of one keystroke.
bool FitsAtTop(const Document& document, std::size_t need) {
  return document.edit.bufTop + need + kKeystrokeSlack <= TextSegment::kSize;
}

// Makes room for `need` bytes at bufTop with the line closed: compacts, then
// moves text out at either end, a chunk at a time, as long as it does not
// fit. False when even the current line alone leaves no such room.
bool EnsureRoomAtTop(Document& document, std::size_t need, JoinPartner partner) {
  if (FitsAtTop(document, need)) return true;
  RecordsChanged(document);
  CompactText(document);
  auto keep = [partner](JoinPartner side) {
    return partner == side ? CurrentRecord::kKeepWithNeighbour : CurrentRecord::kKeep;
  };
  const CurrentRecord after = keep(JoinPartner::kNext);
  const CurrentRecord before = keep(JoinPartner::kPrevious);
  while (!FitsAtTop(document, need)) {
    std::size_t moved = 0;
    if (SpillableAfter(document, after) > 0) {
      moved = SpillAfter(document, after);
    } else if (SpillableBefore(document, before) > 0) {
      moved = SpillBefore(document, before);
    }
    if (moved == 0) return false;
  }
  return true;
}

// The length of what waits in the line tail.
std::size_t TailLength(const Document& document) {
  const auto& tail = document.lineTail.bytes;
  std::size_t n = 0;
  while (n < tail.size() && tail[n] != kRecordEnd && tail[n] != 0) ++n;
  return n;
}

// Whether the current record is the last one of the segment, so that it may
// grow in place.
bool CurrentRecordIsLast(const Document& document) {
  Offset line = FirstRecordInMemory(document);
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    if (line > document.edit.curLine) return false;
    Offset next = document.text.nextLink(line);
    if (!IsNextRecord(next)) return true;
    line = next;
  }
  return true;
}

// Sends the text of the line tail the way DrawLineText draws a line: up to
// its line end, at most the screen's width.

void DrawLineTail(Document& document, Screen& screen) {
  const LineTail& line = document.lineTail;
  const auto& tail = line.bytes;
  Console& c = screen.console;
  // A mark carried in the tail starts or ends the block's cells; the
  // rendition is put back as the flag says afterwards.
  bool reverse = document.block.reverseOn;
  const bool marked = line.beginMarkAt != LineTail::kNoMark || line.endMarkAt != LineTail::kNoMark;
  // The tail begins the line (at column 1, the view unscrolled): a tab takes
  // the blanks to its stop from there. Each character is drawn whole; the
  // walk reads the tail where it is, as it runs inside edits that must not
  // fail for want of memory.
  std::size_t length = 0;
  while (length < tail.size() && tail[length] != kRecordEnd && tail[length] != kLineEndMark &&
         tail[length] != 0) {
    ++length;
  }
  const std::string_view text(reinterpret_cast<const char*>(tail.data()), length);
  const ByteMode mode = ByteModeOf(document.form);
  const auto tabWidth = static_cast<std::size_t>(TabWidthInForce(document));
  const auto shownColumns = static_cast<std::size_t>(screen.textColumns());
  std::size_t column = 0;
  for (std::size_t at = 0; at < text.size() && column < shownColumns;) {
    const std::size_t next = NextBoundary(text, at, mode);
    const auto holds = [&](std::size_t mark) { return mark >= at && mark < next; };
    if (holds(line.beginMarkAt) && !reverse && document.block.blockEnded) {
      c.PutString(vt::kReverse);
      reverse = true;
    }
    const std::size_t fullColumns = CharWidth(text, at, column, tabWidth, mode);
    const std::size_t columns = std::min(fullColumns, shownColumns - column);
    EchoCharacter(screen, text.substr(at, next - at), mode, columns, fullColumns);
    if (holds(line.endMarkAt) && reverse) {
      c.PutString(vt::kNormal);
      reverse = false;
    }
    column += columns;
    at = next;
  }
  if (marked && reverse != document.block.reverseOn)
    c.PutString(document.block.reverseOn ? vt::kReverse : vt::kNormal);
}

// A record header at bufTop, linked in between the current line and its
// successor; the caller moves bufTop past it.
Offset LinkHeaderAfterCurrent(Document& document) {
  TextSegment& text = document.text;
  const Offset current = document.edit.curLine;
  const Offset header = document.edit.bufTop;
  const Offset next = text.nextLink(current);
  text.setPrevLink(header, current);
  text.setNextLink(header, next);
  text.setNextLink(current, header);
  if (IsNextRecord(next)) text.setPrevLink(next, header);
  return header;
}

void InsertEmptyRecordAfter(Document& document) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  // The successor's link is set below, so it should be in memory; when it
  // cannot come in, the new record simply leads to the temporary file.
  if (text.nextLink(e.curLine) == kNextPagedOut) LineWalker(document, e.curLine).Next();
  e.curLine = LinkHeaderAfterCurrent(document);
  e.curCol = kTextStart;
  e.bufTop = static_cast<Offset>(e.bufTop + 4);
}

bool OpenLine(Document& document, Screen& screen) {
  EditState& e = document.edit;
  CheckCapacity(document);
  RecordsChanged(document);
  // Only the empty last record, already at the top, stays where it is. A
  // capacity check after the copy may compact and put records after it
  // again; then it is copied once more.
  for (int tries = 0; e.curLine + 5u < e.bufTop && tries < 4; ++tries) {
    if (CanGrowInPlace(document)) break;
    if (!MoveRecordToTop(document)) {
      // Moving text out may leave this line the last one, free to grow.
      const std::size_t size =
          static_cast<Offset>(document.text.recordEnd(e.curLine) - e.curLine) + 1u;
      EnsureRoomAtTop(document, size);
      if (CanGrowInPlace(document)) break;
      if (!MoveRecordToTop(document)) return false;
    }
    CheckCapacity(document);
    if (CurrentRecordIsLast(document)) break;
  }
  if (!CurrentRecordIsLast(document)) return false;
  if (e.insertMode) {
    CopyTailOut(document);
    // The begin mark travels in the tail: the cursor stands in front of
    // the block, and what is typed there lies outside it.
    if (document.block.blockBeginCol == kMarkInTail && document.block.reverseOn)
      SetBlockRendition(document, screen, false);
  }
  return true;
}

void CloseLine(Document& document, Screen& /*screen*/, CapacityCheck check) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  BlockMarks& b = document.block;
  e.lineOpen = false;
  RecordsChanged(document);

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
    if (check == CapacityCheck::kCheck) CheckCapacity(document);
    return;
  }

  Offset at = e.curCol;
  const LineTail& tail = document.lineTail;
  auto putMarks = [&](std::size_t i) {
    if (i == tail.beginMarkAt) {
      b.blockBeginLine = e.curLine;
      b.blockBeginCol = at;
    }
    if (i == tail.endMarkAt) {
      b.blockEndLine = e.curLine;
      b.blockEndCol = at;
    }
  };
  std::size_t i = 0;
  for (; i < tail.bytes.size() && tail.bytes[i] != kRecordEnd; ++i) {
    const std::uint8_t c = tail.bytes[i];
    if (c == 0) break;  // an empty tail area: nothing was carried
    putMarks(i);
    text.setByte(At(e.curLine, at), c);
    ++at;
  }
  // An end mark sent down with the begin by RETURN stands on the record end.
  if (i < tail.bytes.size() && tail.bytes[i] == kRecordEnd) putMarks(i);
  text.setByte(At(e.curLine, at), kRecordEnd);
  if (At(e.curLine, at) >= e.bufTop) e.bufTop = At(e.curLine, static_cast<Offset>(at + 1));
  if (check == CapacityCheck::kCheck) CheckCapacity(document);
}

}  // namespace zek
