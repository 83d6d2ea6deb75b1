/*
 * Finds the first or last match of a query in a byte stream that arrives in pieces. Feed passes
 * each piece, joined to any carried tail, to Process, which tries the candidates in ascending
 * order and carries a new tail when an attempt runs out of bytes. CountTo moves the line count
 * forward only as far as a match, a carried tail or the buffer's end needs. Finish settles a scan
 * whose stream ended before its outcome was known.
 */
#include "search/stream_scan.h"

#include <algorithm>
#include <cstring>

#include "console/break_watch.h"
#include "text/text_segment.h"

namespace zek {

StreamScan::StreamScan(const SearchQuery& query, Goal goal, std::uint64_t candidatesFrom,
                       std::uint64_t candidatesEnd)
    : query_(query), goal_(goal), from_(candidatesFrom), end_(candidatesEnd) {
  // An empty pattern or an empty range is decided at once without a match, so Feed refuses even
  // the first piece.
  if (query_.bytes.empty() || from_ >= end_) decided_ = true;
}

bool StreamScan::Feed(std::span<const std::uint8_t> piece) {
  if (decided_) return false;
  const std::uint64_t pieceBase = fed_;
  fed_ += piece.size();
  if (piece.empty()) return true;
  if (carry_.empty()) {
    Process(piece, pieceBase, false);
  } else {
    // The waiting attempt starts over from its first byte, so tail and piece must lie in one
    // contiguous buffer.
    carry_.insert(carry_.end(), piece.begin(), piece.end());
    // Process may replace the carry; it works on a buffer of its own.
    std::vector<std::uint8_t> buffer;
    buffer.swap(carry_);
    Process(buffer, carryBase_, false);
  }
  return !decided_;
}

void StreamScan::Finish() {
  if (decided_) return;
  if (!carry_.empty()) {
    std::vector<std::uint8_t> buffer;
    buffer.swap(carry_);
    Process(buffer, carryBase_, true);
  }
  decided_ = true;
}

bool StreamScan::StopAfter(std::uint64_t steps) {
  if (watch_ == nullptr || !watch_->Worked(steps)) return false;
  stopped_ = true;
  decided_ = true;
  // The last match so far of a backward scan need not be the last one.
  match_.reset();
  carry_.clear();
  return true;
}

void StreamScan::CountTo(std::span<const std::uint8_t> buffer, std::uint64_t base,
                         std::uint64_t to) {
  // frontier_ must never lie before base, or the unsigned subtraction below would wrap.
  if (to <= frontier_) return;
  std::size_t at = static_cast<std::size_t>(frontier_ - base);
  const std::size_t stop = static_cast<std::size_t>(to - base);
  const std::uint8_t* data = buffer.data();
  // If a mark at offset 4 ended the last stretch, lineStart_ is 5; a record end at 5 moves it to
  // 6.
  if (lineEndLast_ && at < stop) {
    // The rest of a line end whose mark ended the earlier stretch.
    if (data[at] == kRecordEnd) lineStart_ = base + at + 1;
    lineEndLast_ = false;
  }
  while (at < stop) {
    const void* hit = std::memchr(data + at, kLineEndMark, stop - at);
    if (hit == nullptr) break;
    const auto mark = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    ++lineEnds_;
    lineStart_ = base + mark + 1;
    if (mark + 1 < stop) {
      if (data[mark + 1] == kRecordEnd) ++lineStart_;
    } else {
      lineEndLast_ = true;
    }
    at = mark + 1;
  }
  frontier_ = to;
}

void StreamScan::KeepBefore(std::span<const std::uint8_t> buffer, std::size_t upTo) {
  const std::size_t fromBuffer = std::min(upTo, kEdgeContext);
  // Older bytes fill only what the buffer leaves short: with upTo 1, at most kEdgeContext - 1 of
  // them stay.
  const std::size_t kept = std::min(before_.size(), kEdgeContext - fromBuffer);
  before_.erase(before_.begin(), before_.end() - static_cast<std::ptrdiff_t>(kept));
  before_.insert(before_.end(), buffer.begin() + static_cast<std::ptrdiff_t>(upTo - fromBuffer),
                 buffer.begin() + static_cast<std::ptrdiff_t>(upTo));
}

void StreamScan::Process(std::span<const std::uint8_t> buffer, std::uint64_t base, bool final) {
  const std::uint64_t bufferEnd = base + buffer.size();
  // Candidates of this buffer: [first, stop).
  std::size_t at = static_cast<std::size_t>(std::max(from_, base) - base);
  // With from_ 10, end_ 20 and 8 bytes at base 8, at is 2 and stop is 8. An end_ before base would
  // wrap, hence the 0.
  const std::size_t stop =
      end_ <= base ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(bufferEnd, end_) - base);
  const std::span<const std::uint8_t> candidates = buffer.first(stop);
  while (at < stop) {
    const std::size_t from = at;
    at = NextFirstCharacter(query_, candidates, at);
    // Bytes passed over count as steps too: a long quick scan looks as well.
    if (StopAfter(std::min(at, stop) - from)) return;
    if (at >= stop) break;
    const std::uint8_t before = at > 0 ? buffer[at - 1] : before_.empty() ? 0 : before_.back();
    if (!IsCandidate(buffer[at], before)) {
      ++at;
      continue;
    }
    // Takes the whole buffer, not just the candidates, as a match may run on past end_.
    const MatchAttempt attempt = MatchAt(query_, buffer, at, before_);
    if (StopAfter(attempt.examined)) return;
    // In the final pass an attempt short of text simply fails, and the candidates after it still
    // get their turn.
    if (attempt.outcome == MatchAttempt::Outcome::kNeedMore && !final) {
      // Decided only by the text that follows: keep it from here on.
      CountTo(buffer, base, base + at);
      KeepBefore(buffer, at);
      carryBase_ = base + at;
      carry_.assign(buffer.begin() + static_cast<std::ptrdiff_t>(at), buffer.end());
      return;
    }
    if (attempt.outcome == MatchAttempt::Outcome::kMatch) {
      // Must come before the match is recorded: at offset 7 in a line that began at 5, the column
      // is 3.
      CountTo(buffer, base, base + at);
      match_ = StreamMatch{base + at, lineEnds_, base + at - lineStart_ + 1, attempt.chars,
                           attempt.length};
      if (goal_ == Goal::kFirst) {
        decided_ = true;
        return;
      }
    }
    // A backward search goes on from the next byte, so a later match, even an overlapping one,
    // replaces match_.
    ++at;
  }
  CountTo(buffer, base, bufferEnd);
  KeepBefore(buffer, buffer.size());
  carry_.clear();
  if (bufferEnd >= end_) decided_ = true;
}

}  // namespace zek
