#pragma once
// A search over a stretch of the text in stream form, fed in pieces of any
// size: records from memory, blocks of a temporary file. A match may lie
// across the pieces; the attempt that runs off the end of one piece is
// carried into the next. Line ends are counted on the way, so that a match
// is known by its line and column without building records.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "search/pattern.h"

namespace zek {

class BreakWatch;

struct StreamMatch {
  std::uint64_t offset = 0;    // of its first byte, in the stream fed
  std::uint64_t lineEnds = 0;  // line ends before it in the stream fed
  std::uint64_t column = 1;    // in its line, from 1; the stream's start counts as a line start
  std::uint32_t chars = 0;     // characters it covers
  std::uint32_t length = 0;    // positions it covers: stored bytes, a line end one
};

class StreamScan {
 public:
  // The first match (forward searches) or the last one (backward).
  enum class Goal { kFirst, kLast };
  static constexpr std::uint64_t kNoEnd = ~std::uint64_t{0};

  // Matches may begin at offsets in [candidatesFrom, candidatesEnd) of the
  // stream; they may run on beyond.
  StreamScan(const SearchQuery& query, Goal goal, std::uint64_t candidatesFrom = 0,
             std::uint64_t candidatesEnd = kNoEnd);

  // The work of the scan counted on `watch`, which is looked at as it goes:
  // BREAK stops the scan, decided without a match.
  void WatchForBreak(BreakWatch* watch) { watch_ = watch; }

  // The next piece of the stream; false once the outcome is known, when no
  // more need be fed.
  bool Feed(std::span<const std::uint8_t> piece);
  // Nothing more follows: an attempt still waiting for text fails.
  void Finish();

  bool decided() const { return decided_; }
  // BREAK stopped the scan before its outcome was known.
  bool stopped() const { return stopped_; }
  // An attempt waits for the text that follows.
  bool pending() const { return !carry_.empty(); }
  std::uint64_t fed() const { return fed_; }
  const std::optional<StreamMatch>& match() const { return match_; }

 private:
  void Process(std::span<const std::uint8_t> buffer, std::uint64_t base, bool final);
  void CountTo(std::span<const std::uint8_t> buffer, std::uint64_t base, std::uint64_t to);
  // The bytes before index `upTo` of the buffer become those before the
  // next buffer.
  void KeepBefore(std::span<const std::uint8_t> buffer, std::size_t upTo);
  // `steps` of work done; true when BREAK has stopped the scan.
  bool StopAfter(std::uint64_t steps);

  SearchQuery query_;
  Goal goal_;
  std::uint64_t from_;
  std::uint64_t end_;
  bool decided_ = false;
  bool stopped_ = false;
  BreakWatch* watch_ = nullptr;
  std::optional<StreamMatch> match_;

  std::uint64_t fed_ = 0;
  // The tail of the stream an attempt still needs, from carryBase_ on.
  std::vector<std::uint8_t> carry_;
  std::uint64_t carryBase_ = 0;
  // Up to kEdgeContext bytes of the stream right before the buffer being
  // scanned, which tell whether a character begins at its first bytes.
  std::vector<std::uint8_t> before_;

  // Line ends before frontier_, and where the line at frontier_ began.
  std::uint64_t frontier_ = 0;
  std::uint64_t lineEnds_ = 0;
  std::uint64_t lineStart_ = 0;
  bool lineEndLast_ = false;  // the byte before frontier_ was a line end mark
};

}  // namespace zek
