/*
 * Keeps the number of line ends in the text outside memory up to date from the pieces callers
 * report, and works out from it how many line ends the text has and which line is current. Each
 * index holds totals beside a deque of blocks: adding raises both, dropping lowers both, and a
 * drop that contradicts them empties the index. The answers join the totals in store.lines to a
 * walk over the window's records, and are given only while those counts are trusted.
 */
#include "text/line_counts.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "text/line_store.h"
#include "text/temp_files.h"
#include "text/text_store.h"

namespace zek {

std::uint64_t CountLineEnds(std::span<const std::uint8_t> bytes) {
  std::uint64_t count = 0;
  const std::uint8_t* at = bytes.data();
  const std::uint8_t* const end = bytes.data() + bytes.size();
  // The search resumes one byte past each mark, so adjacent marks count separately; an empty span
  // never reaches memchr.
  while (at < end) {
    const void* found = std::memchr(at, kLineEndMark, static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    ++count;
    at = static_cast<const std::uint8_t*>(found) + 1;
  }
  return count;
}

std::size_t TextBytesBeforeEndMark(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return 0;  // an empty span may have no address for memchr
  const void* found = std::memchr(bytes.data(), kStreamEndMark, bytes.size());
  if (found == nullptr) return bytes.size();
  return static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes.data());
}

// A piece longer than a block stays one entry (its counts cannot be split
// without its bytes); the writers hand over pieces of at most a block.
void LineIndex::Append(std::uint64_t bytes, std::uint64_t lineEnds) {
  if (bytes == 0) return;
  bytes_ += bytes;
  lineEnds_ += lineEnds;
  // With blocks of at most 61440 bytes, a last block of 60000 takes in a piece of 1000, but a
  // piece of 2000 starts a block of its own.
  if (!blocks_.empty() && blocks_.back().bytes + bytes <= kIndexBlock) {
    blocks_.back().bytes += static_cast<std::uint32_t>(bytes);
    blocks_.back().lineEnds += static_cast<std::uint32_t>(lineEnds);
    return;
  }
  Add(false, {static_cast<std::uint32_t>(bytes), static_cast<std::uint32_t>(lineEnds)});
}

void LineIndex::Prepend(std::uint64_t bytes, std::uint64_t lineEnds) {
  if (bytes == 0) return;
  bytes_ += bytes;
  lineEnds_ += lineEnds;
  if (!blocks_.empty() && blocks_.front().bytes + bytes <= kIndexBlock) {
    blocks_.front().bytes += static_cast<std::uint32_t>(bytes);
    blocks_.front().lineEnds += static_cast<std::uint32_t>(lineEnds);
    return;
  }
  Add(true, {static_cast<std::uint32_t>(bytes), static_cast<std::uint32_t>(lineEnds)});
}

// The callers have raised the totals already, so a failed push costs only the blocks. All of them
// go, since a gap in the row would misplace the blocks behind it.
void LineIndex::Add(bool atFront, StreamBlock block) {
  try {
    if (atFront) {
      blocks_.push_front(block);
    } else {
      blocks_.push_back(block);
    }
  } catch (const std::bad_alloc&) {
    blocks_.clear();
    lost_ = true;
  }
}

void LineIndex::AppendText(std::span<const std::uint8_t> bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kIndexBlock) {
    const auto part = bytes.subspan(at, std::min(kIndexBlock, bytes.size() - at));
    Append(part.size(), CountLineEnds(part));
  }
}

void LineIndex::PrependText(std::span<const std::uint8_t> bytes) {
  // Runs from the end, because each part goes in front of the one before: 100000 bytes enter as
  // the final 61440, then the first 38560, and so stand in file order.
  for (std::size_t end = bytes.size(); end > 0;) {
    const std::size_t size = std::min(kIndexBlock, end);
    const auto part = bytes.subspan(end - size, size);
    Prepend(part.size(), CountLineEnds(part));
    end -= size;
  }
}

namespace {

// Takes `bytes` holding `lineEnds` from one end of the blocks; the block cut
// keeps the line ends the piece did not hold.
template <typename TakeEnd, typename Pop>
bool Drop(std::deque<StreamBlock>& blocks, std::uint64_t bytes, std::uint64_t lineEnds, TakeEnd end,
          Pop pop) {
  // Dropping 70 bytes with 3 line ends from the back of blocks 100/4 and 50/2 pops the second
  // whole, leaving 20/1 to take, and cuts the first to 80/3.
  while (bytes > 0) {
    if (blocks.empty()) return false;
    StreamBlock& block = end();
    if (block.bytes <= bytes) {
      if (block.lineEnds > lineEnds) return false;
      bytes -= block.bytes;
      lineEnds -= block.lineEnds;
      pop();
      continue;
    }
    if (block.lineEnds < lineEnds) return false;
    block.bytes -= static_cast<std::uint32_t>(bytes);
    block.lineEnds -= static_cast<std::uint32_t>(lineEnds);
    return true;
  }
  // The piece ended exactly between two blocks, so no line end may be left over.
  return lineEnds == 0;
}

}  // namespace

bool LineIndex::DropBack(std::uint64_t bytes, std::uint64_t lineEnds) {
  // The totals are compared first, so that the unsigned subtractions below cannot wrap.
  const bool right = bytes <= bytes_ && lineEnds <= lineEnds_ &&
                     Drop(
                         blocks_, bytes, lineEnds, [&]() -> StreamBlock& { return blocks_.back(); },
                         [&] { blocks_.pop_back(); });
  // Drop may have popped blocks before it met the contradiction, so the remainder is no use. Clear
  // does not set lost_: only the result tells the caller.
  if (!right) {
    Clear();
    return false;
  }
  bytes_ -= bytes;
  lineEnds_ -= lineEnds;
  return true;
}

bool LineIndex::DropFront(std::uint64_t bytes, std::uint64_t lineEnds) {
  const bool right =
      bytes <= bytes_ && lineEnds <= lineEnds_ &&
      Drop(
          blocks_, bytes, lineEnds, [&]() -> StreamBlock& { return blocks_.front(); },
          [&] { blocks_.pop_front(); });
  if (!right) {
    Clear();
    return false;
  }
  bytes_ -= bytes;
  lineEnds_ -= lineEnds;
  return true;
}

// Leaves lost_ as it is: an index that lost a block stays untrusted until Restart.
void LineIndex::Clear() {
  blocks_.clear();
  bytes_ = 0;
  lineEnds_ = 0;
}

void LineIndex::Swap(LineIndex& other) noexcept {
  blocks_.swap(other.blocks_);
  std::swap(bytes_, other.bytes_);
  std::swap(lineEnds_, other.lineEnds_);
  std::swap(lost_, other.lost_);
}

void LineIndex::Restart() {
  Clear();
  lost_ = false;
}

void ResetLineCounts(TextStore& store) {
  store.lines.before.Restart();
  store.lines.after.Restart();
  store.lines.spare.Restart();
  store.lines.known = true;
}

// Cutting text away does not restore trust, hence Clear and not Restart.
void ClearBeforeCounts(TextStore& store) { store.lines.before.Clear(); }
void ClearAfterCounts(TextStore& store) { store.lines.after.Clear(); }

void ForgetLineCounts(TextStore& store) {
  store.lines.before.Clear();
  store.lines.after.Clear();
  store.lines.spare.Clear();
  store.lines.known = false;
}

void CountSpareText(TextStore& store, std::span<const std::uint8_t> bytes) {
  store.lines.spare.AppendText(bytes.first(TextBytesBeforeEndMark(bytes)));
}

// A record without a line end mark adds nothing. If `record` is not met on the way, the whole
// window is counted, which is how kNoRecord works; the bound on n ends the walk even if the links
// form a circle.
std::uint64_t WindowLineEndsBefore(const TextStore& store, Offset record) {
  const TextSegment& text = store.text;
  std::uint64_t ends = 0;
  Offset line = FirstRecordInMemory(store);
  for (std::size_t n = 0; n < TextSegment::kSize && line != record; ++n) {
    if (text.hasLineEndMark(line)) ++ends;
    const Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }
  return ends;
}

bool CountedLineEnds(const TextStore& store, std::uint64_t& lineEnds) {
  // The lines of a part of the opened file not read yet are not counted.
  if (!store.lines.trusted() || store.unread.pending()) return false;
  // With 1200 before the window, 40 in it and 300 after it, the result is 1540.
  lineEnds = store.lines.before.lineEnds() + WindowLineEndsBefore(store, kNoRecord) +
             store.lines.after.lineEnds();
  return true;
}

// Unread text of the opened file does not matter here, as only what precedes the current line
// counts: 1200 line ends before the window and 10 ahead of the line in it give 1211.
bool CountedLineNumber(const TextStore& store, std::uint64_t& number) {
  if (!store.lines.trusted()) return false;
  number = 1 + store.lines.before.lineEnds() + WindowLineEndsBefore(store, store.edit.curLine);
  return true;
}

}  // namespace zek
