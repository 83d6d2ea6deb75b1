// The scan over the text stream gives the same match however the stream is
// cut into pieces (records, transfer blocks): random streams and queries,
// fed whole and in random small pieces, against a plain attempt at every
// place of the whole stream.
#include "search/stream_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "search/pattern.h"

namespace zek {
namespace {

// Lines of a few letters, digits, spaces and tabs, ended by 85h 01h; the
// text ends with 01h.
std::vector<std::uint8_t> RandomStream(std::mt19937& random) {
  static const std::uint8_t kBytes[] = {'a', 'b', 'A', 'B', '1', ' ', ' ', 0x09, 0x02, 'x'};
  std::vector<std::uint8_t> s;
  const int lines = 1 + static_cast<int>(random() % 8);
  for (int l = 0; l < lines; ++l) {
    for (int n = static_cast<int>(random() % 12); n > 0; --n) s.push_back(kBytes[random() % 10]);
    if (l + 1 < lines) {
      s.push_back(0x85);
      s.push_back(0x01);
    }
  }
  s.push_back(0x01);
  return s;
}

std::vector<std::uint8_t> RandomQuery(std::mt19937& random, bool wild) {
  static const std::uint8_t kPlain[] = {'a', 'b', 'A', '1', ' '};
  static const std::uint8_t kWild[] = {'A',
                                       'B',
                                       ' ',
                                       element::kAny,
                                       element::kDigit,
                                       element::kLineEnd,
                                       element::kSpaceRun,
                                       element::kAlpha,
                                       element::kNonAlnum,
                                       element::kExcept};
  std::vector<std::uint8_t> q;
  for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
    if (!wild) {
      q.push_back(kPlain[random() % 5]);
      continue;
    }
    const std::uint8_t e = kWild[random() % 10];
    q.push_back(e);
    if (e == element::kExcept) q.push_back(random() % 2 ? 'A' : 0x85);
  }
  return q;
}

// The first or last place in [from, end) where an attempt on the whole
// stream matches, and what it covers.
std::optional<std::pair<std::size_t, std::uint32_t>> Brute(const SearchQuery& q,
                                                           const std::vector<std::uint8_t>& s,
                                                           std::size_t from, std::size_t end,
                                                           bool last) {
  std::optional<std::pair<std::size_t, std::uint32_t>> found;
  for (std::size_t p = from; p < std::min(end, s.size()); ++p) {
    if (!IsCandidate(s[p], p > 0 ? s[p - 1] : 0)) continue;
    const MatchAttempt a = MatchAt(q, s, p);
    if (a.outcome != MatchAttempt::Outcome::kMatch) continue;
    found = std::make_pair(p, a.chars);
    if (!last) break;
  }
  return found;
}

TEST(StreamScan, PiecesGiveTheMatchOfTheWholeStream) {
  for (const unsigned seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 random(seed);
    for (int round = 0; round < 3000; ++round) {
      const std::vector<std::uint8_t> stream = RandomStream(random);
      const bool wild = random() % 2 == 0;
      const std::vector<std::uint8_t> bytes = RandomQuery(random, wild);
      const SearchQuery query{wild ? SearchQuery::Kind::kWild : SearchQuery::Kind::kPlain, bytes};
      const bool last = random() % 2 == 0;
      const std::size_t from = random() % 3;
      const std::size_t end = last ? random() % (stream.size() + 1) : StreamScan::kNoEnd;
      const auto expected = Brute(query, stream, from, end, last);

      StreamScan scan(query, last ? StreamScan::Goal::kLast : StreamScan::Goal::kFirst, from, end);
      for (std::size_t at = 0; at < stream.size();) {
        const std::size_t size = std::min<std::size_t>(1 + random() % 6, stream.size() - at);
        if (!scan.Feed(std::span(stream).subspan(at, size))) break;
        at += size;
      }
      scan.Finish();
      const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
      ASSERT_EQ(scan.match().has_value(), expected.has_value()) << where;
      if (!expected) continue;
      const StreamMatch& m = *scan.match();
      ASSERT_EQ(m.offset, expected->first) << where;
      ASSERT_EQ(m.chars, expected->second) << where;
      // Its line and column, counted the plain way.
      std::uint64_t lineEnds = 0;
      std::size_t lineStart = 0;
      for (std::size_t p = 0; p < m.offset; ++p) {
        if (stream[p] != 0x85) continue;
        ++lineEnds;
        lineStart = p + 1 + (p + 1 < stream.size() && stream[p + 1] == 0x01 ? 1 : 0);
      }
      ASSERT_EQ(m.lineEnds, lineEnds) << where;
      ASSERT_EQ(m.column, m.offset - lineStart + 1) << where;
    }
  }
}

// The code letter of one of the store's escapes is no text: a search for
// "A" passes over the FEh "A" that keeps a 01h and finds the real one.
TEST(StreamScan, NoMatchBeginsAtAnEscapesCode) {
  const std::vector<std::uint8_t> stream = {'x', 0xFE, 'A', 'y', 'A', 0x01};
  const std::vector<std::uint8_t> bytes = {'A'};
  for (const auto kind : {SearchQuery::Kind::kPlain, SearchQuery::Kind::kWild}) {
    StreamScan scan(SearchQuery{kind, bytes}, StreamScan::Goal::kFirst, 0);
    scan.Feed(stream);
    scan.Finish();
    ASSERT_TRUE(scan.match().has_value());
    EXPECT_EQ(scan.match()->offset, 4u);
  }
}

}  // namespace
}  // namespace zek
