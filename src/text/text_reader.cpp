#include "text/text_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "text/line_store.h"
#include "text/text_store.h"
#include "text/unread_text.h"

namespace zek {
namespace {

// The temporary files hold text only where the window says so: the first
// record in memory has PrevPagedOut exactly while the before file holds
// text, and the last has NextPagedOut exactly while the after file has
// unread text. A text that never left memory reads no temporary file.
bool TextBeforeWindow(const TextStore& store) {
  return store.text.prevLink(FirstRecordInMemory(store)) == kPrevPagedOut;
}
bool TextAfterWindow(const TextStore& store) {
  return store.text.nextLink(LastRecordInMemory(store)) == kNextPagedOut;
}

// Reads `file` from where it stands in transfer blocks, at most `limit`
// bytes (to its end when there is no limit). Between blocks the text is
// whole and nothing has been changed, so a wish to end is honoured there.
PieceRead ReadBlocks(TextStore& store, FileHandle file, std::int64_t limit,
                     const BlockVisitor& visit, std::span<std::uint8_t> blocks) {
  std::optional<SwapLease> lease;
  if (blocks.empty()) {
    lease.emplace(store);
    blocks = lease->bytes().first(std::min(kTransferBlock, lease->size()));
  }
  const std::span<std::uint8_t> swap = blocks;
  for (std::int64_t left = limit; limit < 0 || left > 0;) {
    if (store.host != nullptr && store.host->EndRequested()) return PieceRead::kEndRequested;
    std::size_t want = swap.size();
    if (limit >= 0) want = static_cast<std::size_t>(std::min<std::int64_t>(left, want));
    long n = store.files.Read(file, swap.data(), want);
    if (n < 0) return PieceRead::kReadFailed;
    if (n == 0) break;
    const auto size = std::min(static_cast<std::size_t>(n), want);
    left -= static_cast<std::int64_t>(size);
    if (!visit(swap.first(size))) return PieceRead::kStopped;
  }
  return PieceRead::kComplete;
}

constexpr std::int64_t kToTheEnd = -1;

}  // namespace

PieceRead ReadBeforeText(TextStore& store, const BlockVisitor& visit,
                         std::span<std::uint8_t> blocks) {
  const TempFiles& temp = store.temp;
  if (!TextBeforeWindow(store) || temp.beforeLength <= 0) return PieceRead::kComplete;
  const FileHandle before = temp.before();
  if (store.files.Seek(before, 0) != 0) return PieceRead::kReadFailed;
  PieceRead result = ReadBlocks(store, before, temp.beforeLength, visit, blocks);
  if (result == PieceRead::kComplete && store.files.Tell(before) != temp.beforeLength) {
    result = PieceRead::kDamaged;  // the file ended before its text did
  }
  store.files.Seek(before, temp.beforeLength);
  return result;
}

PieceRead ReadAfterText(TextStore& store, const BlockVisitor& visit,
                        std::span<std::uint8_t> blocks) {
  const TempFiles& temp = store.temp;
  if (!TextAfterWindow(store)) return PieceRead::kComplete;
  const FileHandle after = temp.afterFile();
  // While a range of the opened file is unread, the after file's text is
  // read up to its end, the next part of the range converted onto that end,
  // and so on: the visitor can stop the read (BREAK) between any two parts,
  // and no more of the range comes in than was read.
  std::int64_t at = temp.afterPosition;
  while (store.unread.pending()) {
    const std::int64_t end = store.unread.afterTextEnd;
    if (end > at) {
      if (store.files.Seek(after, at) != at) return PieceRead::kReadFailed;
      const PieceRead part = ReadBlocks(store, after, end - at, visit, blocks);
      if (part != PieceRead::kComplete) {
        store.files.Seek(after, temp.afterPosition);
        return part;
      }
      at = end;
    }
    if (store.host != nullptr && store.host->EndRequested()) {
      store.files.Seek(after, temp.afterPosition);
      return PieceRead::kEndRequested;
    }
    ConvertUnread(store);
  }
  if (store.files.Seek(after, at) != at) return PieceRead::kReadFailed;
  // The unread text always ends with an end mark; a file that runs out
  // before one was cut, and what it still holds is not the whole text.
  bool endMarkSeen = false;
  PieceRead result = ReadBlocks(
      store, after, kToTheEnd,
      [&](std::span<const std::uint8_t> block) {
        endMarkSeen = endMarkSeen || (!block.empty() && std::memchr(block.data(), kStreamEndMark,
                                                                    block.size()) != nullptr);
        return visit(block);
      },
      blocks);
  if (result == PieceRead::kComplete && !endMarkSeen) result = PieceRead::kDamaged;
  store.files.Seek(after, temp.afterPosition);
  return result;
}

std::vector<std::vector<std::uint8_t>> PeekLinesAfterWindow(
    TextStore& store, std::size_t count, std::size_t width,
    std::vector<std::uint8_t>* cutLineRest) {
  std::vector<std::vector<std::uint8_t>> lines;
  const TextSegment& text = store.text;
  const Offset last = LastRecordInMemory(store);
  if (text.nextLink(last) != kNextPagedOut) return lines;
  // Still in the line the window's last record cuts.
  bool inCutLine = !text.hasLineEndMark(last);
  if (count == 0 && (!inCutLine || cutLineRest == nullptr)) return lines;
  std::vector<std::uint8_t> line;
  std::size_t read = 0;
  std::array<std::uint8_t, 4096> block{};
  ReadAfterText(
      store,
      [&](std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t b : bytes) {
          if (b == kStreamEndMark) {
            if (!inCutLine && count > 0) lines.push_back(std::move(line));
            return false;
          }
          if (inCutLine) {
            inCutLine = b != kLineEndMark;
            if (inCutLine && cutLineRest != nullptr && b != kRecordEnd &&
                cutLineRest->size() < width) {
              cutLineRest->push_back(b);
            }
            if (!inCutLine && count == 0) return false;
          } else if (b == kLineEndMark) {
            lines.push_back(std::move(line));
            line.clear();
            if (lines.size() == count) return false;
          } else if (b != kRecordEnd && line.size() < width) {
            // A record end follows each line end mark, or stands alone at
            // the start for the window's own last line end.
            line.push_back(b);
          }
        }
        read += bytes.size();
        return read < kPeekLimit;
      },
      block);
  return lines;
}

std::span<const std::uint8_t> GatherWindow(TextStore& store, SwapLease& lease) {
  const TextSegment& text = store.text;
  std::span<std::uint8_t> swap = lease.bytes();
  std::fill(swap.begin(), swap.end(), std::uint8_t{0});

  std::size_t used = 0;
  Offset line = FirstRecordInMemory(store);
  const bool lonePartFirst = text.textLength(line) == 0 && !text.hasLineEndMark(line);
  if (lonePartFirst) {
    if (!IsNextRecord(text.nextLink(line))) return swap.first(0);
    line = text.nextLink(line);
  }
  // A chain in memory has fewer records than the segment has bytes; the
  // bounds hold whatever a damaged chain says.
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const Offset end = text.recordEnd(line);
    for (Offset at = static_cast<Offset>(line + kTextStart); used < swap.size(); ++at) {
      swap[used++] = text.byte(at);
      if (at == end) break;
    }
    const Offset next = text.nextLink(line);
    if (!IsNextRecord(next) || used == swap.size()) break;
    line = next;
  }
  return swap.first(used);
}

}  // namespace zek
