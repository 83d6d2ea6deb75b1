// Making room and bringing text in: MakeRoom, PageInAfter, PageInBefore and
// the warning for a block whose line has to leave memory.
#include "text/paging.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "text/line_store.h"
#include "text/seam_characters.h"
#include "text/temp_files.h"
#include "text/text_store.h"
#include "text/unread_text.h"

namespace zek {
namespace {

constexpr std::size_t kNowhere = TextSegment::kSize;

Offset At(std::size_t at) { return static_cast<Offset>(at); }

// A page-in or MakeRoom, with the busy message shown meanwhile. None starts
// inside another: what they ask of the layers above can neither bring text
// in nor move it out, so a nested one is a program error.
class Move {
 public:
  explicit Move(TextStore& store) : store_(store) {
    if (store_.moving) {
      std::fputs("zek: text moved while it was moving\n", stderr);
      std::abort();
    }
    store_.moving = true;
    store_.host->TextMoved();
    if (!store_.busyShown) store_.host->ShowBusy();
    store_.busyShown = true;
  }
  ~Move() { store_.moving = false; }
  Move(const Move&) = delete;
  Move& operator=(const Move&) = delete;

 private:
  TextStore& store_;
};

// The busy message goes once the move is over, unless a span of moves holds
// it (OneBusyMessage).
void EndBusy(TextStore& store, bool placeCursor) {
  if (store.busyHeld) return;
  store.busyShown = false;
  store.host->EndBusy(placeCursor);
}

// The page-ins work on closed records, compacted so that the last record
// ends the used area (records are appended right after it).
void PrepareWindow(TextStore& store) {
  EditState& e = store.edit;
  if (e.lineOpen) store.host->CloseOpenLine();
  const Offset last = LastRecordInMemory(store);
  if (static_cast<std::size_t>(store.text.recordEnd(last)) + 1 != e.bufTop) RecordsChanged(store);
  CompactText(store);
}

// Whether the before file ends with a line end mark: then a first record
// holding only its record end is the end of that line end, not an empty line.
// The before file's last byte; the record end when it is empty (a text that
// begins with the window begins with a line).
std::uint8_t LastBeforeByte(TextStore& store) {
  TempFiles& temp = store.temp;
  if (temp.beforeLength <= 0) return kRecordEnd;
  std::uint8_t last = 0;
  SeekTempFile(store, temp.before(), temp.beforeLength - 1, temp_message::kCantRead);
  if (store.files.Read(temp.before(), &last, 1) != 1) Fatal(store, temp_message::kCantRead);
  SeekTempFile(store, temp.before(), temp.beforeLength, temp_message::kCantRead);
  return last;
}

bool BeforeFileEndsWithLineEnd(TextStore& store) { return LastBeforeByte(store) == kLineEndMark; }

// PageInAfter's steps 2 to 6: the bytes of the unread after file, taken in
// order, continue the last record or start records after it, as far as they
// fit under the ceiling.
bool AppendFromAfterFile(TextStore& store) {
  EditState& e = store.edit;
  TextSegment& text = store.text;
  TempFiles& temp = store.temp;
  PrepareWindow(store);

  const Offset last = LastRecordInMemory(store);
  // A page-in inside a spill's warning may have done the work already.
  if (text.nextLink(last) != kNextPagedOut) return true;

  const Offset lastEnd = text.recordEnd(last);
  const bool onlyRecordEnd = text.textLength(last) == 0 && !text.hasLineEndMark(last);
  const bool freshRecord =
      text.hasLineEndMark(last) ||
      (onlyRecordEnd && text.prevLink(last) == kPrevPagedOut && BeforeFileEndsWithLineEnd(store));
  Offset record = last;
  std::size_t write = lastEnd;  // where the next incoming byte goes
  if (freshRecord) {
    record = At(lastEnd + std::size_t{1});
    write = record + kTextStart;
    if (write + 1 > kPageInCeiling) return false;
  }

  // A range of the opened file still unread follows the after file's text:
  // enough of it comes in first for the chunk a full load would give.
  EnsureAfterBytes(store, kChunkSize);
  const FileHandle after = temp.afterFile();
  SeekTempFile(store, after, temp.afterPosition, temp_message::kCantRead);
  const long got = store.files.Read(after, temp.chunk.data(), kChunkSize);
  if (got < 0) Fatal(store, temp_message::kCantRead);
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
  std::size_t recordFrom = next;  // where the bytes of `record` begin in the chunk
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
      recordFrom = next + 1;
    } else {
      ++write;
    }
    ++stored;
  }
  // A file that ends without its end mark ends the text here, but what it
  // lost is gone: the user is told, and saving asks first.
  if (next == size && size < kChunkSize && !ended) {
    ended = true;
    temp.damaged = true;
    if (store.host != nullptr) store.host->TempFilesDamaged();
  }

  // The window ends between two characters: one the chunk would cut stays
  // in the after file, unless it is all that came.
  if (const std::size_t back =
          ended ? 0 : CutCharacterTail(std::span(temp.chunk.data(), size), next, recordFrom);
      back > 0 && back < stored) {
    for (std::size_t i = 1; i <= back; ++i) text.setByte(At(write - i), 0);  // free again
    write -= back;
    stored -= back;
    next -= back;
  }

  if (stored == 0 && !ended) {
    // Not one byte fits: the window stays as it was.
    if (freshRecord) {
      for (Offset i = 0; i < kTextStart; ++i) text.setByte(At(record + i), 0);
      text.setNextLink(last, kNextPagedOut);
    }
    temp.afterPosition += static_cast<std::int64_t>(skipped);
    SeekTempFile(store, after, temp.afterPosition, temp_message::kCantRead);
    if (!store.lines.after.DropFront(skipped, 0)) ForgetLineCounts(store);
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
  SeekTempFile(store, after, temp.afterPosition, temp_message::kCantRead);
  if (ended) {
    store.lines.after.Clear();
  } else {
    const std::span<const std::uint8_t> taken(temp.chunk.data(), std::min(passed, size));
    if (!store.lines.after.DropFront(passed, CountLineEnds(taken))) ForgetLineCounts(store);
  }
  return true;
}

// Reads the last `size` bytes of the before file into the chunk buffer.
void ReadBeforeTail(TextStore& store, std::size_t size) {
  TempFiles& temp = store.temp;
  const std::int64_t from = temp.beforeLength - static_cast<std::int64_t>(size);
  SeekTempFile(store, temp.before(), from, temp_message::kCantRead);
  const long got = store.files.Read(temp.before(), temp.chunk.data(), size);
  if (got < 0 || static_cast<std::size_t>(got) != size) {
    Fatal(store, temp_message::kCantRead);
  }
}

// Where a record on which a position stands begins in the window's text
// stream.
struct Noted {
  Offset record = 0;
  std::size_t streamAt = kNowhere;
};

// PageInBefore's steps 2 to 5: the tail of the before file and the window's
// text, as one stream, laid out as records from offset 0.
bool PrependFromBeforeFile(TextStore& store) {
  EditState& e = store.edit;
  TextSegment& text = store.text;
  TempFiles& temp = store.temp;

  // Spill at the end until the chunk fits under the ceiling, or nothing more
  // can go; then take only as much of the chunk's end as fits.
  std::size_t size = 0;
  for (;;) {
    PrepareWindow(store);
    // Nothing is missing before the window's first line (a spill's warning
    // does not bring text in, but a caller may ask twice).
    if (text.prevLink(FirstRecordInMemory(store)) != kPrevPagedOut) return true;
    if (temp.beforeLength <= 0) return false;
    size = static_cast<std::size_t>(std::min<std::int64_t>(temp.beforeLength, kChunkSize));
    ReadBeforeTail(store, size);
    const auto ends = std::count(temp.chunk.begin(), temp.chunk.begin() + size, kRecordEnd);
    const std::size_t grows = size + kTextStart * static_cast<std::size_t>(ends);
    if (e.bufTop + grows <= kPageInCeiling) break;
    if (SpillAfter(store) == 0) break;
  }
  std::size_t take = 0;
  for (std::size_t grows = 0; take < size; ++take) {
    const std::uint8_t b = temp.chunk[size - 1 - take];
    const std::size_t more = b == kRecordEnd ? kTextStart + 1 : 1;
    if (e.bufTop + grows + more > kPageInCeiling) break;
    grows += more;
  }
  take = TakeFromCharacterStart(store, size, take);
  if (take == 0) return false;
  const std::uint8_t* piece = temp.chunk.data() + (size - take);
  // The chunk's last line runs on into the window's first record: what the
  // screen may show of that record is no longer the whole of its line.
  if (piece[take - 1] != kRecordEnd) store.repaintDue = true;

  const std::int64_t newLength = temp.beforeLength - static_cast<std::int64_t>(take);
  if (!store.files.Truncate(temp.before(), newLength)) {
    Fatal(store, temp_message::kCantWrite);
  }
  SeekTempFile(store, temp.before(), newLength, temp_message::kCantWrite);
  temp.beforeLength = newLength;
  if (!store.lines.before.DropBack(take,
                                   CountLineEnds(std::span<const std::uint8_t>(piece, take)))) {
    ForgetLineCounts(store);
  }

  // The window as text stream in the swap segment, noting where the records
  // that must be found again begin.
  SwapLease swap(store);
  Relocation relocation(store.positions);
  std::array<Noted, PositionRegistry::kCapacity> noted{};
  std::size_t notedCount = 0;
  std::size_t used = 0;
  Offset line = FirstRecordInMemory(store);
  Offset lastNext = kNoNext;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    if (relocation.Tracks(line) && notedCount < noted.size()) noted[notedCount++] = {line, used};
    const Offset recordEnd = text.recordEnd(line);
    const std::size_t from = static_cast<std::size_t>(line) + kTextStart;
    const std::size_t length = static_cast<Offset>(recordEnd - line - kTextStart) + std::size_t{1};
    if (from + length <= TextSegment::kSize && used + length <= swap.size()) {
      std::memcpy(swap.data() + used, text.data() + from, length);
      used += length;
    } else {
      for (Offset at = static_cast<Offset>(line + kTextStart); used < swap.size(); ++at) {
        swap.data()[used++] = text.byte(at);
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
    if (p >= take && (p == take || swap.data()[p - take - 1] == kRecordEnd)) {
      for (std::size_t i = 0; i < notedCount; ++i) {
        if (noted[i].streamAt != p - take) continue;
        relocation.Moved(noted[i].record, record,
                         static_cast<std::ptrdiff_t>(write - (record + kTextStart)));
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
  relocation.Commit(text);
  return true;
}

}  // namespace

void MakeRoom(TextStore& store) {
  EditState& e = store.edit;
  {
    const Move move(store);
    if (e.lineOpen) store.host->CloseOpenLine();
    CompactText(store);
    if (e.bufTop >= kSpillLevel) {
      bool atEnd = e.curLine <= kSpillFromEndLimit;
      const std::size_t before = SpillableBefore(store);
      const std::size_t after = SpillableAfter(store);
      const std::size_t chosen = atEnd ? after : before;
      const std::size_t other = atEnd ? before : after;
      if (chosen < kChunkSize && other > chosen) atEnd = !atEnd;
      if (atEnd) {
        SpillAfter(store);
      } else {
        SpillBefore(store);
      }
    }
  }
  EndBusy(store, true);
}

bool PageInAfter(TextStore& store) {
  bool brought = false;
  {
    const Move move(store);
    PrepareWindow(store);
    if (store.edit.bufTop >= kPageInLevel) SpillBefore(store);
    brought = AppendFromAfterFile(store);
    if (brought) ++store.pageIns;
  }
  EndBusy(store, false);
  return brought;
}

bool PageInBefore(TextStore& store) {
  bool brought = false;
  {
    const Move move(store);
    PrepareWindow(store);
    if (store.edit.bufTop >= kPageInLevel) SpillAfter(store);
    brought = PrependFromBeforeFile(store);
    if (brought) ++store.pageIns;
  }
  EndBusy(store, false);
  return brought;
}

bool LineBeginsBeforeWindow(TextStore& store, Offset record) {
  // The line begins in the before file unless that ends with a record end.
  return store.text.prevLink(record) == kPrevPagedOut && LastBeforeByte(store) != kRecordEnd;
}

bool LineEndCanComeIn(TextStore& store, Offset record) {
  const TextSegment& text = store.text;
  if (text.nextLink(record) != kNextPagedOut || text.hasLineEndMark(record)) return true;
  // The record alone at offset 0 with its links, its text, the rest of the
  // line and the line end: what it needs under the ceiling.
  const std::size_t held = kTextStart + std::size_t{text.textLength(record)} + 2;
  if (held >= kPageInCeiling) return false;
  std::size_t room = kPageInCeiling - held;
  EnsureAfterBytes(store, room);
  TempFiles& temp = store.temp;
  const FileHandle after = temp.afterFile();
  SeekTempFile(store, after, temp.afterPosition, temp_message::kCantRead);
  std::array<std::uint8_t, 4096> block{};
  bool ends = false;
  while (!ends && room > 0) {
    const long got = store.files.Read(after, block.data(), std::min(block.size(), room));
    // A read that fails, or a file that ends too soon, is left to the
    // page-in to report.
    if (got <= 0) {
      ends = true;
      break;
    }
    const std::uint8_t* end = block.data() + got;
    ends = std::find_if(static_cast<const std::uint8_t*>(block.data()), end, [](std::uint8_t b) {
             return b == kLineEndMark || b == kStreamEndMark;
           }) != end;
    room -= static_cast<std::size_t>(got);
  }
  SeekTempFile(store, after, temp.afterPosition, temp_message::kCantRead);
  return ends;
}

bool CurrentLineIsCut(TextStore& store) { return LineIsCut(store, store.edit.curLine); }

bool LineIsCut(TextStore& store, Offset line) {
  const TextSegment& text = store.text;
  if (text.nextLink(line) == kNextPagedOut && !text.hasLineEndMark(line)) return true;
  return LineBeginsBeforeWindow(store, line);
}

OneBusyMessage::OneBusyMessage(TextStore& store) : store_(store), holds_(!store.busyHeld) {
  store_.busyHeld = true;
}

void OneBusyMessage::End() {
  if (!holds_) return;
  holds_ = false;
  store_.busyHeld = false;
  if (!store_.busyShown) return;
  store_.busyShown = false;
  store_.host->EndBusy(false);
}

void WarnBlockUndefined(TextStore& store) {
  store.host->WarnBlockUndefined();
  store.repaintDue = true;
}

}  // namespace zek
