#include "search/text_pieces.h"

#include <algorithm>
#include <cstring>

#include "text/text_reader.h"
#include "text/text_store.h"

namespace zek {

std::span<const std::uint8_t> RecordStream(const TextStore& store, Offset record) {
  const TextSegment& text = store.text;
  const Offset from = static_cast<Offset>(record + kTextStart);
  Offset end = text.recordEnd(record);
  const bool cut = !text.hasLineEndMark(record) && text.nextLink(record) == kNextPagedOut;
  std::size_t length = static_cast<std::size_t>(end - from) + (cut ? 0 : 1);
  // A record never runs past the segment's end; the bound holds whatever a
  // damaged chain says.
  length = std::min<std::size_t>(length, TextSegment::kSize - from);
  return {text.data() + from, length};
}

void FeedFrom(TextStore& store, Offset record, StreamScan& scan) {
  const TextSegment& text = store.text;
  Offset line = record;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    if (!scan.Feed(RecordStream(store, line))) return;
    const Offset next = text.nextLink(line);
    if (next == kNextPagedOut) {
      FindInAfterFile(store, scan);
      return;
    }
    if (!IsNextRecord(next)) return;
    line = next;
  }
}

void FindInAfterFile(TextStore& store, StreamScan& scan) {
  bool first = true;
  // A failed read ends the piece: what could not be read is not searched.
  ReadAfterText(store, [&](std::span<const std::uint8_t> block) {
    if (first && !block.empty() && block[0] == kRecordEnd) {
      // The rest of the window's last line end, whose mark is in memory.
      block = block.subspan(1);
    }
    first = false;
    const void* mark = std::memchr(block.data(), kStreamEndMark, block.size());
    if (mark != nullptr) {
      const auto length =
          static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - block.data());
      scan.Feed(block.first(length + 1));
      return false;
    }
    return scan.Feed(block);
  });
}

void FindInBeforeFile(TextStore& store, StreamScan& scan) {
  ReadBeforeText(store, [&](std::span<const std::uint8_t> block) { return scan.Feed(block); });
}

}  // namespace zek
