// CompactText: the chain rewritten from offset 0 in file order, without the
// gaps that moved and shortened records leave behind.
#include <cstring>

#include "text/paging.h"
#include "text/temp_files.h"
#include "text/text_store.h"

namespace zek {
namespace {

// The old records, read from their copy in the swap segment with the same
// wrapping 16-bit arithmetic as the text segment's own accessors.
class OldRecords {
 public:
  explicit OldRecords(const std::uint8_t* bytes) : bytes_(bytes) {}

  std::uint8_t byte(Offset at) const { return bytes_[at]; }
  Offset word(Offset at) const {
    return static_cast<Offset>(bytes_[at] | (bytes_[static_cast<Offset>(at + 1)] << 8));
  }
  Offset prevLink(Offset record) const { return word(record); }
  Offset nextLink(Offset record) const { return word(static_cast<Offset>(record + 2)); }
  Offset recordEnd(Offset record) const {
    Offset at = static_cast<Offset>(record + kTextStart);
    for (std::size_t n = 0; n < TextSegment::kSize && !IsEndByte(bytes_[at]); ++n) ++at;
    if (bytes_[at] == kLineEndMark) ++at;
    return at;
  }

 private:
  const std::uint8_t* bytes_;
};

}  // namespace

void CompactText(TextStore& store) {
  EditState& e = store.edit;
  if (e.isCompact) return;
  TextSegment& text = store.text;

  SwapLease swap(store);
  Relocation relocation(store.positions);
  std::memcpy(swap.data(), text.data(), TextSegment::kSize);
  text.Clear();
  const OldRecords old(swap.data());

  Offset line = e.curLine;
  for (std::size_t n = 0; n < TextSegment::kSize && IsPrevRecord(old.prevLink(line)); ++n) {
    line = old.prevLink(line);
  }

  std::size_t at = 0;  // where the next record goes
  Offset previous = old.prevLink(line);
  // A chain has fewer records than the segment has bytes, and the records
  // fitted in the segment before, so they fit again from offset 0.
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const auto record = static_cast<Offset>(at);
    const Offset end = old.recordEnd(line);
    const std::size_t bodySize = static_cast<Offset>(end - line - kTextStart) + std::size_t{1};
    if (at + kTextStart + bodySize > TextSegment::kSize) break;  // a damaged chain
    text.setPrevLink(record, previous);
    if (IsPrevRecord(previous)) text.setNextLink(previous, record);
    const std::size_t from = static_cast<std::size_t>(line) + kTextStart;
    if (from + bodySize <= TextSegment::kSize) {
      std::memcpy(text.data() + record + kTextStart, swap.data() + from, bodySize);
    } else {
      // A record that runs over the end of the segment wraps, as offsets do.
      for (std::size_t i = 0; i < bodySize; ++i) {
        text.setByte(static_cast<Offset>(record + kTextStart + i),
                     old.byte(static_cast<Offset>(line + kTextStart + i)));
      }
    }
    relocation.Moved(line, record);

    at += kTextStart + bodySize;
    previous = record;
    const Offset next = old.nextLink(line);
    if (!IsNextRecord(next)) {
      text.setNextLink(record, next);
      break;
    }
    line = next;
  }

  relocation.Commit(text);
  e.bufTop = static_cast<Offset>(at);
  e.isCompact = true;
}

}  // namespace zek
