// The scan over a stream of characters of several scripts, in the store's
// form, gives the same match however the stream is cut into pieces, even
// inside a character: a plain string is found exactly where its stored
// bytes stand between two character boundaries of their line, and a
// wild-card attempt at every place of the whole stream agrees.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "search/pattern.h"
#include "search/stream_scan.h"
#include "text/store_escapes.h"
#include "text/stored_chars.h"

namespace zek {
namespace {

// Characters whose bytes overlap: Cyrillic (х holds 85h), a combining
// mark, CJK, an emoji, a flag's halves, bytes the store escapes.
const std::string_view kPieces[] = {"a",  "b", " ", "х", "с",    "e",    "\u0301", "中",
                                    "文", "😀", "🇺", "🇸", "\x01", "\xc1", "1",      "ж"};

std::string RandomText(std::mt19937& random, int most) {
  std::string text;
  for (int n = static_cast<int>(random() % static_cast<unsigned>(most)); n > 0; --n) {
    text += kPieces[random() % std::size(kPieces)];
  }
  return text;
}

// Lines in the store's form, each ended by 85h 01h; the text ends with 01h.
std::vector<std::uint8_t> RandomStream(std::mt19937& random) {
  std::vector<std::uint8_t> s;
  const int lines = 1 + static_cast<int>(random() % 4);
  for (int l = 0; l < lines; ++l) {
    const std::string stored = EscapeForStore(RandomText(random, 10));
    s.insert(s.end(), stored.begin(), stored.end());
    if (l + 1 < lines) {
      s.push_back(0x85);
      s.push_back(0x01);
    }
  }
  s.push_back(0x01);
  return s;
}

std::vector<std::uint8_t> RandomPattern(std::mt19937& random) {
  static const std::uint8_t kElements[] = {'A',
                                           'E',
                                           element::kAny,
                                           element::kAlpha,
                                           element::kExtended,
                                           element::kSpaceRun,
                                           element::kLineEnd,
                                           element::kNonAlnum};
  std::vector<std::uint8_t> q;
  for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
    q.push_back(kElements[random() % std::size(kElements)]);
  }
  return q;
}

// Where the stored string stands with a character boundary of its line at
// both ends: the first place from `from`.
std::optional<std::size_t> PlainOracle(const std::vector<std::uint8_t>& s,
                                       const std::vector<std::uint8_t>& q, std::size_t from) {
  std::size_t lineStart = 0;
  for (std::size_t p = 0; p < s.size(); ++p) {
    if (p > 0 && (s[p - 1] == 0x85 || (s[p - 1] == 0x01 && p >= 2 && s[p - 2] == 0x85))) {
      lineStart = p;
    }
    if (p < from || p + q.size() > s.size()) continue;
    if (!std::equal(q.begin(), q.end(), s.begin() + static_cast<std::ptrdiff_t>(p))) continue;
    std::size_t lineEnd = p;
    while (lineEnd < s.size() && s[lineEnd] != 0x85 && s[lineEnd] != 0x01) ++lineEnd;
    if (p + q.size() > lineEnd) continue;
    const std::string_view line(reinterpret_cast<const char*>(s.data() + lineStart),
                                lineEnd - lineStart);
    if (IsStoredBoundary(line, p - lineStart, ByteMode::kUtf8) &&
        IsStoredBoundary(line, p + q.size() - lineStart, ByteMode::kUtf8)) {
      return p;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> WildAtEveryPlace(const SearchQuery& q,
                                            const std::vector<std::uint8_t>& s, std::size_t from) {
  for (std::size_t p = from; p < s.size(); ++p) {
    if (!IsCandidate(s[p], p > 0 ? s[p - 1] : 0)) continue;
    if (MatchAt(q, s, p).outcome == MatchAttempt::Outcome::kMatch) return p;
  }
  return std::nullopt;
}

// An escaped byte (C1h, stored FEh "N") is a byte of no character: a
// combining mark after it is a character of its own, which a search for the
// mark finds; after a plain "N" the mark is part of that letter.
TEST(StreamScanScripts, AMarkAfterAnEscapedByteIsACharacterOfItsOwn) {
  const std::string mark = "\u0301";
  const SearchQuery query{SearchQuery::Kind::kPlain, {mark.begin(), mark.end()}};
  const struct {
    std::string line;
    bool found;
  } cases[] = {{EscapeForStore("a\xc1") + mark, true}, {"aN" + mark, false}};
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> stream(c.line.begin(), c.line.end());
    std::vector<std::uint8_t> ended = stream;
    ended.push_back(0x01);
    StreamScan scan(query, StreamScan::Goal::kFirst, 0);
    scan.Feed(ended);
    scan.Finish();
    ASSERT_EQ(scan.match().has_value(), c.found) << c.line;
    if (c.found) {
      EXPECT_EQ(scan.match()->offset, 3u);
    }
  }
}

TEST(StreamScanScripts, PiecesCutInsideCharactersGiveTheMatchOfTheWholeStream) {
  for (const unsigned seed : {11u, 12u, 13u}) {
    std::mt19937 random(seed);
    for (int round = 0; round < 3000; ++round) {
      const std::vector<std::uint8_t> stream = RandomStream(random);
      const bool wild = random() % 2 == 0;
      SearchQuery query{wild ? SearchQuery::Kind::kWild : SearchQuery::Kind::kPlain, {}};
      if (wild) {
        query.bytes = RandomPattern(random);
      } else {
        std::string text = RandomText(random, 3);
        if (text.empty()) text = "a";
        const std::string stored = EscapeForStore(text);
        query.bytes.assign(stored.begin(), stored.end());
      }
      const std::size_t from = random() % 3;
      const std::optional<std::size_t> expected =
          wild ? WildAtEveryPlace(query, stream, from) : PlainOracle(stream, query.bytes, from);

      StreamScan scan(query, StreamScan::Goal::kFirst, from);
      for (std::size_t at = 0; at < stream.size();) {
        const std::size_t size = std::min<std::size_t>(1 + random() % 5, stream.size() - at);
        if (!scan.Feed(std::span(stream).subspan(at, size))) break;
        at += size;
      }
      scan.Finish();
      std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round) +
                          (wild ? ", pattern" : ", string");
      for (const std::uint8_t b : query.bytes) where += " " + std::to_string(b);
      where += ", stream";
      for (const std::uint8_t b : stream) where += " " + std::to_string(b);
      ASSERT_EQ(scan.match().has_value(), expected.has_value()) << where;
      if (expected) {
        ASSERT_EQ(scan.match()->offset, *expected) << where;
      }
    }
  }
}

}  // namespace
}  // namespace zek
