/*
 * Sets up a text of one empty line, finds the ends of the record chain by following its links from
 * curLine, and checks that chain against the edit state and the block marks. The walks trust the
 * links they follow, while the check compares each link with its neighbour and reports the first
 * contradiction it meets.
 */
#include "text/line_store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

#include "text/text_store.h"

namespace zek {

void MakeEmptyText(TextStore& store) {
  TextSegment& text = store.text;
  EditState& e = store.edit;
  text.Clear();
  text.setPrevLink(0, kNoPrev);
  text.setNextLink(0, kNoNext);
  text.setByte(kTextStart, kRecordEnd);
  // The empty record takes the first 5 bytes; the free part from here on must be zero, as
  // CheckChain demands.
  e.bufTop = 5;
  e.curLine = 0;
  e.curCol = kTextStart;
  e.cursorRow = 1;
  e.hOffset = 1;
  e.lineNumber = 1;
  e.wantCol = 0;
  e.lineOpen = false;
  // Nothing of it lies in the temporary files.
  ResetLineCounts(store);
}

Offset FirstRecordInMemory(const TextStore& store) {
  Offset line = store.edit.curLine;
  // The bound on n ends the walk even if damaged links run in a circle.
  for (std::size_t n = 0; n < TextSegment::kSize && IsPrevRecord(store.text.prevLink(line)); ++n) {
    line = store.text.prevLink(line);
  }
  return line;
}

Offset LastRecordInMemory(const TextStore& store) {
  Offset line = store.edit.curLine;
  for (std::size_t n = 0; n < TextSegment::kSize && IsNextRecord(store.text.nextLink(line)); ++n) {
    line = store.text.nextLink(line);
  }
  return line;
}

std::optional<std::string> CheckChain(const TextStore& store) {
  const TextSegment& text = store.text;
  const EditState& e = store.edit;
  auto fail = [](std::string what, Offset at) {
    return what + " (record " + std::to_string(at) + ")";
  };

  Offset first = FirstRecordInMemory(store);
  std::set<Offset> seen;
  bool sawCurrent = false;
  Offset line = first;
  // The first record has nothing before it to compare with, so its own link is taken as the
  // expected one.
  Offset prev = text.prevLink(first);
  for (;;) {
    if (!seen.insert(line).second) return fail("the chain runs in a circle", line);
    // No record is shorter than 5 bytes, so a longer chain could not fit without overlaps.
    if (seen.size() > TextSegment::kSize / 5) return fail("the chain is too long", line);
    if (text.prevLink(line) != prev) return fail("a previous link does not name its line", line);
    if (line >= e.bufTop) return fail("a record lies at or above bufTop", line);
    // The open line may lack its end bytes, so looking for its end would prove nothing.
    const bool open = e.lineOpen && line == e.curLine;
    if (line == e.curLine) {
      sawCurrent = true;
      if (e.curCol < kTextStart) return fail("curCol lies before the text", line);
      if (!open && e.curCol > static_cast<Offset>(text.lineEnd(line) - line)) {
        return fail("curCol lies past the line end", line);
      }
    }
    if (!open) {
      Offset end = text.recordEnd(line);
      if (text.byte(end) != kRecordEnd) return fail("a record has no record end", line);
      for (Offset p = static_cast<Offset>(line + kTextStart); p != end; ++p) {
        std::uint8_t b = text.byte(p);
        // A line end mark is allowed only as the last byte before the record end.
        if (b == 0x00 || b == 0x02 || b == 0x03 || (b == kLineEndMark && p + 1 != end)) {
          return fail("a record holds a reserved byte", line);
        }
      }
      if (end >= e.bufTop) return fail("a record runs up to bufTop", line);
    }
    Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) break;
    prev = line;
    line = next;
  }
  if (!sawCurrent) return fail("curLine is not in the chain", e.curLine);
  if (!e.lineOpen) {
    // Compared in pieces of up to 4096 bytes; the offset reported is the start of the piece, not
    // of the byte that differs.
    static constexpr std::array<std::uint8_t, 4096> kZeros{};
    for (std::size_t at = e.bufTop; at < TextSegment::kSize; at += kZeros.size()) {
      std::size_t n = std::min(kZeros.size(), TextSegment::kSize - at);
      if (std::memcmp(text.data() + at, kZeros.data(), n) != 0) {
        return fail("the free part is not zero", static_cast<Offset>(at));
      }
    }
  }
  const BlockMarks& b = store.block;
  // The walk is complete by now, so `seen` holds every record in memory.
  if (b.blockBegun && !seen.count(b.blockBeginLine))
    return fail("the begin mark names no record", b.blockBeginLine);
  if (b.blockEnded && !seen.count(b.blockEndLine))
    return fail("the end mark names no record", b.blockEndLine);
  return std::nullopt;
}

}  // namespace zek
