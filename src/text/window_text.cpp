#include "text/window_text.h"

#include <algorithm>
#include <cstring>

#include "text/line_counts.h"
#include "text/line_store.h"
#include "text/paging.h"
#include "text/text_store.h"

namespace zek {
namespace {

Offset At(std::size_t at) { return static_cast<Offset>(at); }

// A record laid out costs its links besides its bytes; the last one a record
// end more, and a stream that ends with a record end an empty record more.
constexpr std::size_t kLinks = kTextStart;
constexpr std::size_t kLayoutSlack = 2 * kLinks + 2;

}  // namespace

namespace {

// The window's bytes in file order, each handed to `put`; the meta-data
// (but `bytes`) into `out`, the cut as an offset among the bytes put.
template <typename Put>
void Gather(TextStore& store, Offset record, Offset column, WindowText& out, Put put) {
  const TextSegment& text = store.text;
  const Offset last = LastRecordInMemory(store);
  const bool lastPagedOut = text.nextLink(last) == kNextPagedOut;
  const bool recordEndInFile =
      lastPagedOut && text.hasLineEndMark(last) && UnreadStartsWithRecordEnd(store);
  std::size_t size = 0;
  auto add = [&](std::uint8_t byte) {
    put(byte);
    ++size;
  };
  Offset line = FirstRecordInMemory(store);
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    if (line == record) {
      out.recordStart = size;
      out.cut = size + (column - kTextStart);
    }
    const Offset end = text.lineEnd(line);
    for (Offset at = At(line + kTextStart); at != end; ++at) add(text.byte(at));
    const bool mark = text.byte(end) == kLineEndMark;
    if (mark) add(kLineEndMark);
    if (line != last) {
      add(kRecordEnd);
      line = text.nextLink(line);
      continue;
    }
    if (mark && !recordEndInFile) add(kRecordEnd);
    out.endsText = !lastPagedOut;
    break;
  }
  out.cut = std::min(out.cut, size);
}

}  // namespace

WindowText GatherWindowText(TextStore& store, Offset record, Offset column) {
  WindowText out;
  out.bytes.reserve(store.edit.bufTop);
  Gather(store, record, column, out, [&](std::uint8_t byte) { out.bytes.push_back(byte); });
  return out;
}

std::size_t GatherWindowTextInto(TextStore& store, std::span<std::uint8_t> into, WindowText& meta) {
  std::size_t size = 0;
  // The window's text is shorter than the window: it always fits the swap
  // segment; more is dropped rather than written past the end.
  Gather(store, kNoRecord, kTextStart, meta, [&](std::uint8_t byte) {
    if (size < into.size()) into[size++] = byte;
  });
  return size;
}

std::size_t WindowOverflow(std::span<const std::uint8_t> stream) {
  const std::size_t ends =
      static_cast<std::size_t>(std::count(stream.begin(), stream.end(), kRecordEnd));
  std::size_t cost = kLinks + stream.size() + kLinks * ends + kLayoutSlack;
  std::size_t cut = 0;
  // Each byte dropped from the front lowers the cost; bounded by the stream.
  while (cost > kPageInCeiling && cut < stream.size()) {
    cost -= stream[cut] == kRecordEnd ? 1 + kLinks : 1;
    ++cut;
  }
  // The record end of a line end goes with its mark.
  if (cut > 0 && cut < stream.size() && stream[cut - 1] == kLineEndMark &&
      stream[cut] == kRecordEnd) {
    ++cut;
  }
  return cut;
}

void LayWindowText(TextStore& store, std::span<const std::uint8_t> stream, bool textBefore,
                   bool endsText, std::size_t cursorAt) {
  TextSegment& text = store.text;
  EditState& e = store.edit;
  BlockMarks& b = store.block;
  {
    Relocation relocation(store.positions);
    for (std::size_t i = 0; i < store.positions.size(); ++i) {
      const Offset line = *store.positions[i].line;
      if (line != kNoRecord) relocation.Gone(line);
    }
    relocation.Commit(text);
  }
  b.blockBegun = b.blockEnded = false;
  b.blockBeginLine = b.blockEndLine = kNoMark;
  text.Clear();
  Offset record = 0;
  std::size_t write = kTextStart;
  Offset cursor = 0;
  text.setPrevLink(record, textBefore ? kPrevPagedOut : kNoPrev);
  // Each record end ends a record and begins the next right after it; the
  // caller has bounded the stream, so nothing passes the ceiling.
  for (std::size_t p = 0; p < stream.size() && write + kLayoutSlack < TextSegment::kSize; ++p) {
    if (p == cursorAt) cursor = record;
    const std::uint8_t byte = stream[p];
    text.setByte(At(write++), byte);
    if (byte != kRecordEnd) continue;
    const Offset started = At(write);
    text.setNextLink(record, started);
    text.setPrevLink(started, record);
    record = started;
    write = started + kTextStart;
  }
  if (cursorAt >= stream.size()) cursor = record;
  // A first record that holds only the record end of a line end whose mark
  // ends the before file is no line of its own: the cursor takes the next.
  if (cursor == 0 && !stream.empty() && stream[0] == kRecordEnd && IsNextRecord(text.nextLink(0))) {
    cursor = text.nextLink(0);
  }
  text.setByte(At(write), kRecordEnd);
  text.setNextLink(record, endsText ? kNoNext : kNextPagedOut);
  e.bufTop = At(write + 1);
  e.isCompact = true;
  e.lineOpen = false;
  e.curLine = cursor;
  e.curCol = kTextStart;
  e.wantCol = 0;
  // One more than the line ends before the cursor's record.
  e.lineNumber = static_cast<LineNumber>(std::min<std::uint64_t>(
      store.lines.before.lineEnds() + WindowLineEndsBefore(store, cursor) + 1, ~LineNumber{0}));
  store.repaintDue = true;
}

}  // namespace zek
