// Making room and bringing text in: MakeRoom, PageInAfter, PageInBefore and
// the warning for a block whose line has to leave memory.
#include "text/paging.h"

#include <algorithm>
#include <cstring>

#include "blocks/block_commands.h"
#include "console/control_strings.h"
#include "console/message_area.h"
#include "core/editor.h"
#include "core/lifecycle.h"
#include "display/redisplay.h"
#include "edit/typing.h"
#include "text/line_store.h"
#include "text/temp_files.h"

namespace zek {
namespace {

constexpr char kBusyMessage[] = "\x1b[1m\x1b[5mPlease wait. . .\x1b[0m$";
constexpr char kBlockWarning[] = "\x1b[1mWARNING:\x1b[0m The block has been un-defined.$";
constexpr char kPressAnyKey[] = "\x1b[1mPress any key to continue.\x1b[0m$";
constexpr std::size_t kNowhere = TextSegment::kSize;

Offset At(std::size_t at) { return static_cast<Offset>(at); }

void ShowBusy(Editor& editor) {
  OpenMessageArea(editor);
  editor.console.PutString(kBusyMessage);
  editor.console.Flush();
}

void ClearTextArea(Editor& editor) {
  editor.console.MoveCursor(22, 80);
  editor.console.PutString(vt::kEraseToCursor);
}

// The page-ins work on closed records, compacted so that the last record
// ends the used area (records are appended right after it).
void PrepareWindow(Editor& editor) {
  EditState& e = editor.edit;
  if (e.lineOpen) CloseLine(editor);
  const Offset last = LastRecordInMemory(editor);
  if (static_cast<std::size_t>(editor.text.recordEnd(last)) + 1 != e.bufTop) e.isCompact = false;
  CompactText(editor);
}

// Whether the before file ends with a line end mark: then a first record
// holding only its record end is the end of that line end, not an empty line.
bool BeforeFileEndsWithLineEnd(Editor& editor) {
  TempFiles& temp = editor.temp;
  if (temp.beforeLength <= 0) return false;
  std::uint8_t last = 0;
  SeekTempFile(editor, temp.before(), temp.beforeLength - 1, temp_message::kCantRead);
  if (editor.files.Read(temp.before(), &last, 1) != 1) FatalError(editor, temp_message::kCantRead);
  SeekTempFile(editor, temp.before(), temp.beforeLength, temp_message::kCantRead);
  return last == kLineEndMark;
}

// PageInAfter's steps 2 to 6: the bytes of the unread after file, taken in
// order, continue the last record or start records after it, as far as they
// fit under the ceiling.
bool AppendFromAfterFile(Editor& editor) {
  EditState& e = editor.edit;
  TextSegment& text = editor.text;
  TempFiles& temp = editor.temp;
  PrepareWindow(editor);

  const Offset last = LastRecordInMemory(editor);
  // A page-in inside a spill's warning may have done the work already.
  if (text.nextLink(last) != kNextPagedOut) return true;

  const Offset lastEnd = text.recordEnd(last);
  const bool onlyRecordEnd = text.textLength(last) == 0 && !text.hasLineEndMark(last);
  const bool freshRecord =
      text.hasLineEndMark(last) ||
      (onlyRecordEnd && text.prevLink(last) == kPrevPagedOut && BeforeFileEndsWithLineEnd(editor));
  Offset record = last;
  std::size_t write = lastEnd;  // where the next incoming byte goes
  if (freshRecord) {
    record = At(lastEnd + std::size_t{1});
    write = record + kTextStart;
    if (write + 1 > kPageInCeiling) return false;
  }

  const FileHandle after = temp.afterFile();
  SeekTempFile(editor, after, temp.afterPosition, temp_message::kCantRead);
  const long got = editor.files.Read(after, temp.chunk.data(), kChunkSize);
  if (got < 0) FatalError(editor, temp_message::kCantRead);
  const std::size_t size = std::min(static_cast<std::size_t>(got), kChunkSize);

  std::size_t next = 0;  // the next byte of the chunk to take
  // The lone record end of a line end cut by a spill belongs to the last
  // record, which has it already.
  if (freshRecord && size > 0 && temp.chunk[0] == kRecordEnd) next = 1;
  const std::size_t skipped = next;
  if (freshRecord) {
    text.setPrevLink(record, last);
    text.setNextLink(last, record);
  }

  bool ended = false;
  std::size_t stored = 0;
  for (; next < size; ++next) {
    const std::uint8_t b = temp.chunk[next];
    if (b == kStreamEndMark) {
      ended = true;
      ++next;
      break;
    }
    // Room for this byte, the links of the record a record end starts, and
    // the record end that closes the last record.
    const std::size_t needed = b == kRecordEnd ? kTextStart + 2 : 2;
    if (write + needed > kPageInCeiling) break;
    text.setByte(At(write), b);
    if (b == kRecordEnd) {
      const Offset started = At(write + 1);
      text.setNextLink(record, started);
      text.setPrevLink(started, record);
      record = started;
      write = started + kTextStart;
    } else {
      ++write;
    }
    ++stored;
  }
  // A file that ends without its end mark ends the text all the same.
  if (next == size && size < kChunkSize) ended = true;

  if (stored == 0 && !ended) {
    // Not one byte fits: the window stays as it was.
    if (freshRecord) {
      for (Offset i = 0; i < kTextStart; ++i) text.setByte(At(record + i), 0);
      text.setNextLink(last, kNextPagedOut);
    }
    temp.afterPosition += static_cast<std::int64_t>(skipped);
    SeekTempFile(editor, after, temp.afterPosition, temp_message::kCantRead);
    return false;
  }

  // Taken up to a line end mark but not its record end: the record end is
  // written below, so the position passes it.
  std::size_t passed = next;
  if (!ended && write > std::size_t{record} + kTextStart &&
      text.byte(At(write - 1)) == kLineEndMark)
    ++passed;
  text.setByte(At(write), kRecordEnd);
  text.setNextLink(record, ended ? kNoNext : kNextPagedOut);
  e.bufTop = At(write + 1);
  temp.afterPosition += static_cast<std::int64_t>(passed);
  SeekTempFile(editor, after, temp.afterPosition, temp_message::kCantRead);
  return true;
}

// Reads the last `size` bytes of the before file into the chunk buffer.
void ReadBeforeTail(Editor& editor, std::size_t size) {
  TempFiles& temp = editor.temp;
  const std::int64_t from = temp.beforeLength - static_cast<std::int64_t>(size);
  SeekTempFile(editor, temp.before(), from, temp_message::kCantRead);
  const long got = editor.files.Read(temp.before(), temp.chunk.data(), size);
  if (got < 0 || static_cast<std::size_t>(got) != size) {
    FatalError(editor, temp_message::kCantRead);
  }
}

// Where a record of the old window lies in its text stream, and where it is
// after the page-in, with the bytes of the joined line in front of it.
struct Moved {
  Offset record;
  std::size_t streamAt = kNowhere;
  Offset newRecord = 0;
  std::size_t shift = 0;
};

// PageInBefore's steps 2 to 5: the tail of the before file and the window's
// text, as one stream, laid out as records from offset 0.
bool PrependFromBeforeFile(Editor& editor) {
  EditState& e = editor.edit;
  TextSegment& text = editor.text;
  TempFiles& temp = editor.temp;
  BlockMarks& marks = editor.block;

  // Spill at the end until the chunk fits under the ceiling, or nothing more
  // can go; then take only as much of the chunk's end as fits.
  std::size_t size = 0;
  for (;;) {
    PrepareWindow(editor);
    // A page-in inside a spill's warning may have done the work already.
    if (text.prevLink(FirstRecordInMemory(editor)) != kPrevPagedOut) return true;
    if (temp.beforeLength <= 0) return false;
    size = static_cast<std::size_t>(std::min<std::int64_t>(temp.beforeLength, kChunkSize));
    ReadBeforeTail(editor, size);
    const auto ends = std::count(temp.chunk.begin(), temp.chunk.begin() + size, kRecordEnd);
    const std::size_t grows = size + kTextStart * static_cast<std::size_t>(ends);
    if (e.bufTop + grows <= kPageInCeiling) break;
    if (SpillAfter(editor) == 0) break;
  }
  std::size_t take = 0;
  for (std::size_t grows = 0; take < size; ++take) {
    const std::uint8_t b = temp.chunk[size - 1 - take];
    const std::size_t more = b == kRecordEnd ? kTextStart + 1 : 1;
    if (e.bufTop + grows + more > kPageInCeiling) break;
    grows += more;
  }
  if (take == 0) return false;
  const std::uint8_t* piece = temp.chunk.data() + (size - take);
  // The chunk's last line runs on into the window's first record: what the
  // screen may show of that record is no longer the whole of its line.
  if (piece[take - 1] != kRecordEnd) temp.joinedAtSeam = true;

  const std::int64_t newLength = temp.beforeLength - static_cast<std::int64_t>(take);
  if (!editor.files.Truncate(temp.before(), newLength)) {
    FatalError(editor, temp_message::kCantWrite);
  }
  SeekTempFile(editor, temp.before(), newLength, temp_message::kCantWrite);
  temp.beforeLength = newLength;

  // The window as text stream in the swap segment, noting where the records
  // that must be found again begin.
  std::vector<std::uint8_t>& swap = SwapBytes(editor);
  Moved cur{e.curLine};
  Moved begin{marks.blockBeginLine};
  Moved end{marks.blockEndLine};
  std::size_t used = 0;
  Offset line = FirstRecordInMemory(editor);
  Offset lastNext = kNoNext;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    for (Moved* m : {&cur, &begin, &end}) {
      if (m->record == line) m->streamAt = used;
    }
    const Offset recordEnd = text.recordEnd(line);
    const std::size_t from = static_cast<std::size_t>(line) + kTextStart;
    const std::size_t length = static_cast<Offset>(recordEnd - line - kTextStart) + std::size_t{1};
    if (from + length <= TextSegment::kSize && used + length <= swap.size()) {
      std::memcpy(swap.data() + used, text.data() + from, length);
      used += length;
    } else {
      for (Offset at = static_cast<Offset>(line + kTextStart); used < swap.size(); ++at) {
        swap[used++] = text.byte(at);
        if (at == recordEnd) break;
      }
    }
    lastNext = text.nextLink(line);
    if (!IsNextRecord(lastNext)) break;
    line = lastNext;
  }

  // Each record end ends a record; the next begins right after it. The
  // chunk's cut last line runs on into the window's first record.
  text.Clear();
  Offset record = 0;
  std::size_t write = kTextStart;
  text.setPrevLink(record, newLength == 0 ? kNoPrev : kPrevPagedOut);
  const std::size_t total = take + used;
  // Copied a run at a time: each run ends with a record end, or where the
  // chunk's bytes give way to the window's.
  for (std::size_t p = 0; p < total;) {
    // The noted records begin the window or follow a record end.
    if (p >= take && (p == take || swap[p - take - 1] == kRecordEnd)) {
      for (Moved* m : {&cur, &begin, &end}) {
        if (m->streamAt == p - take) {
          m->newRecord = record;
          m->shift = write - (record + kTextStart);
        }
      }
    }
    const std::uint8_t* from = p < take ? piece + p : swap.data() + (p - take);
    const std::size_t available = p < take ? take - p : total - p;
    const auto* recordEnd =
        static_cast<const std::uint8_t*>(std::memchr(from, kRecordEnd, available));
    const std::size_t run =
        recordEnd != nullptr ? static_cast<std::size_t>(recordEnd - from) + 1 : available;
    if (write + run <= TextSegment::kSize) {
      std::memcpy(text.data() + write, from, run);
    } else {
      for (std::size_t i = 0; i < run; ++i) text.setByte(At(write + i), from[i]);
    }
    p += run;
    if (recordEnd != nullptr && p < total) {
      const Offset started = At(write + run);
      text.setNextLink(record, started);
      text.setPrevLink(started, record);
      record = started;
      write = started + kTextStart;
    } else {
      write += run;
    }
  }
  text.setNextLink(record, lastNext);
  e.bufTop = At(write);
  e.isCompact = true;

  // The cursor and the marks stay on their characters, but never past the
  // line end of the record they land on.
  auto column = [&](const Moved& m, Offset col) {
    const auto lineEnd = static_cast<std::size_t>(text.lineEnd(m.newRecord) - m.newRecord);
    return At(std::min(col + m.shift, lineEnd));
  };
  if (cur.streamAt != kNowhere) {
    e.curLine = cur.newRecord;
    e.curCol = column(cur, e.curCol);
  }
  if (begin.streamAt != kNowhere) {
    marks.blockBeginLine = begin.newRecord;
    if (marks.blockBeginCol != kMarkInTail)
      marks.blockBeginCol = column(begin, marks.blockBeginCol);
  }
  if (end.streamAt != kNowhere) {
    marks.blockEndLine = end.newRecord;
    if (marks.blockEndCol != kMarkInTail) marks.blockEndCol = column(end, marks.blockEndCol);
  }
  return true;
}

}  // namespace

void MakeRoom(Editor& editor) {
  EditState& e = editor.edit;
  // Closing the line checks the capacity again and would call MakeRoom from
  // within itself: a second busy message inside the first would leave the
  // terminal's one saved cursor on row 24, and the first one's erase would
  // then wipe the cursor's row. The room is made here anyway.
  if (editor.temp.makingRoom) return;
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy(editor.temp.makingRoom);
  ShowBusy(editor);
  if (e.lineOpen) CloseLine(editor);
  CompactText(editor);
  if (e.bufTop >= kSpillLevel) {
    bool atEnd = e.curLine <= kSpillFromEndLimit;
    const std::size_t before = SpillableBefore(editor);
    const std::size_t after = SpillableAfter(editor);
    const std::size_t chosen = atEnd ? after : before;
    const std::size_t other = atEnd ? before : after;
    if (chosen < kChunkSize && other > chosen) atEnd = !atEnd;
    if (atEnd) {
      SpillAfter(editor);
    } else {
      SpillBefore(editor);
    }
  }
  CloseMessageArea(editor);
  PlaceCursor(editor);
}

bool PageInAfter(Editor& editor) {
  ShowBusy(editor);
  PrepareWindow(editor);
  if (editor.edit.bufTop >= kPageInLevel) SpillBefore(editor);
  const bool brought = AppendFromAfterFile(editor);
  CloseMessageArea(editor);
  return brought;
}

bool PageInBefore(Editor& editor) {
  ShowBusy(editor);
  PrepareWindow(editor);
  if (editor.edit.bufTop >= kPageInLevel) SpillAfter(editor);
  const bool brought = PrependFromBeforeFile(editor);
  CloseMessageArea(editor);
  return brought;
}

void WarnBlockUndefined(Editor& editor) {
  Console& c = editor.console;
  UndefineBlock(editor);
  ClearTextArea(editor);
  c.MoveCursor(10, 10);
  c.PutString(kBlockWarning);
  c.MoveCursor(22, 25);
  c.PutString(kPressAnyKey);
  ReadKey(editor);
  ClearTextArea(editor);
  // Between real neighbours the screen can be laid out again here; at an
  // end of the window the caller's own repaint follows.
  const Offset line = editor.edit.curLine;
  if (IsPrevRecord(editor.text.prevLink(line)) && IsNextRecord(editor.text.nextLink(line))) {
    Redisplay(editor);
    PlaceCursor(editor);
  }
}

}  // namespace zek
