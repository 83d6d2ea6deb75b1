#include "search/pattern.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "text/file_form.h"
#include "text/store_escapes.h"
#include "text/stored_chars.h"
#include "text/temp_files.h"
#include "text/text_segment.h"

namespace zek {
namespace {

constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kFormFeed = 0x0C;

// The text's end: the last line's record end, or a temporary file's end mark.
bool IsTextEnd(std::uint8_t b) { return b == kRecordEnd || b == kStreamEndMark; }
bool IsLineBreak(std::uint8_t b) { return b == kLineEndMark || IsTextEnd(b); }

// The byte as a search sees it: a tab as the blank shown, either end of the
// text as the record end.
std::uint8_t Seen(std::uint8_t b) {
  if (b == kTab) return ' ';
  if (b == kStreamEndMark) return kRecordEnd;
  return b;
}

bool IsDigit(std::uint8_t t) { return t >= '0' && t <= '9'; }
bool IsUpper(std::uint8_t t) { return t >= 'A' && t <= 'Z'; }
bool IsLower(std::uint8_t t) { return t >= 'a' && t <= 'z'; }
bool IsAlpha(std::uint8_t t) { return IsUpper(t) || IsLower(t); }

// A literal, or an exception's operand: the byte itself, and the small
// letter of a capital.
bool SameLetter(std::uint8_t c, std::uint8_t t) { return t == c || (IsUpper(c) && t == c + 0x20); }

// Whether the byte after an ASCII byte may begin a code point that joins
// it into one character (a combining mark, a joiner): not an escape, the
// stand-in for 85h or a line break, which begin characters of their own.
bool MayJoinAnAsciiByte(std::uint8_t next) {
  return next >= 0x80 && next != kStoreEscape && next != kLineEndMarkStandIn && !IsLineBreak(next);
}

// The stored bytes a character that a search steps over may take; a longer
// one (a run of combining marks) ends there.
constexpr std::size_t kLongestCharacter = 256;

// One character of the stream, as the elements see it.
struct TextChar {
  std::size_t end = 0;    // index after its bytes
  std::uint8_t seen = 0;  // its first text byte, as Seen gives it
  bool single = false;    // that byte is the whole character
  bool lineBreak = false;
  bool word = false;  // a letter or a digit of any script, or a byte of none
};

enum class Decided { kNo, kYes, kNeedMore };

// The stream around a place: the stretch scanned and the bytes before it.
struct Around {
  std::span<const std::uint8_t> before;
  std::span<const std::uint8_t> text;
  // The byte `back` (from 1) places before index `at` of the text; -1
  // before the stream's known start.
  int ByteBefore(std::size_t at, std::size_t back) const {
    if (back <= at) return text[at - back];
    const std::size_t inBefore = back - at;
    return inBefore <= before.size() ? before[before.size() - inBefore] : -1;
  }
};

// Whether a character begins at `at` (at most text.size(): the end of a
// match), so that a match may begin or end there: never inside an escape
// or a character. Decided from the bytes before it in the same line (as far
// back as an ASCII byte, which no later character joins, or kEdgeContext)
// and the code point at it.
Decided EdgeAt(const Around& around, std::size_t at, ByteMode mode) {
  const std::span<const std::uint8_t> text = around.text;
  const int prev = around.ByteBefore(at, 1);
  if (prev == kStoreEscape) return Decided::kNo;
  if (at >= text.size()) return Decided::kNeedMore;
  const std::uint8_t here = text[at];
  if (here < 0x80 || IsLineBreak(here) || mode == ByteMode::kEightBit || prev < 0 ||
      IsLineBreak(static_cast<std::uint8_t>(prev))) {
    return Decided::kYes;
  }
  std::size_t ahead = 0;
  while (ahead < 4 && at + ahead < text.size() && !IsLineBreak(text[at + ahead])) ++ahead;
  if (ahead < 4 && at + ahead == text.size()) return Decided::kNeedMore;
  std::array<char, kEdgeContext + 4> view{};
  std::size_t back = 0;
  bool sure = false;  // the view starts where no earlier byte matters
  while (back < kEdgeContext) {
    const int b = around.ByteBefore(at, back + 1);
    if (b < 0 || IsLineBreak(static_cast<std::uint8_t>(b))) {
      sure = true;
      break;
    }
    ++back;
    if (b < 0x80) {
      // An escape's code letter is no ASCII character: the escape is a
      // byte of no character, which a mark after it does not join.
      if (back < kEdgeContext && around.ByteBefore(at, back + 1) == kStoreEscape) ++back;
      sure = true;
      break;
    }
  }
  std::size_t skip = 0;
  if (!sure) {
    // Not in the middle of a character at least.
    while (skip < back) {
      const int b = around.ByteBefore(at, back - skip);
      if ((b & 0xC0) != 0x80 && b != kLineEndMarkStandIn) break;
      ++skip;
    }
  }
  std::size_t n = 0;
  for (std::size_t i = back - skip; i > 0; --i) {
    view[n++] = static_cast<char>(around.ByteBefore(at, i));
  }
  const std::size_t place = n;
  for (std::size_t i = 0; i < ahead; ++i) view[n++] = static_cast<char>(text[at + i]);
  return IsStoredBoundary(std::string_view(view.data(), n), place, mode) ? Decided::kYes
                                                                         : Decided::kNo;
}

// The character that begins at `p` (a character boundary below `limit`);
// nullopt when `limit` comes before its end is known.
std::optional<TextChar> CharAt(std::span<const std::uint8_t> text, std::size_t p, std::size_t limit,
                               ByteMode mode) {
  const std::uint8_t raw = text[p];
  TextChar c;
  c.seen = Seen(raw);
  if (IsLineBreak(raw)) {
    c.end = p + 1;
    c.single = c.lineBreak = true;
    return c;
  }
  const bool utf8 = mode == ByteMode::kUtf8;
  if (raw < 0x80 && (!utf8 || (p + 1 < limit && !MayJoinAnAsciiByte(text[p + 1])))) {
    c.end = p + 1;
    c.single = true;
    c.word = IsWordChar(raw);
    return c;
  }
  if (!utf8 && raw != kStoreEscape) {
    // Every byte is a character of its own, of DEC Multinational.
    const char byte = static_cast<char>(raw);
    c.end = p + 1;
    c.single = true;
    c.word = IsWordCharAt(std::string_view(&byte, 1), 0, mode);
    return c;
  }
  std::size_t viewEnd = p;
  const std::size_t most = std::min(limit, p + kLongestCharacter);
  while (viewEnd < most && !IsLineBreak(text[viewEnd])) ++viewEnd;
  const std::string_view view(reinterpret_cast<const char*>(text.data() + p), viewEnd - p);
  c.end = p + NextStoredBoundary(view, 0, mode);
  // Cut by the limit, the view must hold the whole code point after the
  // character (at most four bytes), or the character may go on.
  const bool cut = viewEnd == limit && viewEnd < p + kLongestCharacter;
  if (cut && c.end + 4 > viewEnd) return std::nullopt;
  const int escaped = EscapedByteAt(view, 0);
  if (escaped >= 0) c.seen = static_cast<std::uint8_t>(escaped);
  c.single = escaped >= 0 || c.end == p + 1;
  c.word = IsStoredWordCharAt(view, 0, mode);
  return c;
}

// A letter: of ASCII, or from 80h a letter or digit of any script (the
// character table knows no more), or a byte of no character.
bool IsLetterChar(const TextChar& c) {
  return c.seen < 0x80 ? IsAlpha(c.seen) : !c.lineBreak && c.word;
}
bool IsDigitChar(const TextChar& c) { return IsDigit(c.seen); }

// The class tests, by (code - 80h) / 2; kExcept and kSpaceRun are tested
// apart. Extended characters are those from 80h: the line end mark, and
// every character beyond ASCII. A character is classed by its first code
// point; the cases and the digits stay those of ASCII.
using ClassTest = bool (*)(const TextChar&);
constexpr ClassTest kClassTests[] = {
    [](const TextChar& c) { return !c.lineBreak; },                         // kAny
    [](const TextChar& c) { return !IsDigitChar(c) && !IsLetterChar(c); },  // kNonAlnum
    nullptr,                                                                // kExcept
    [](const TextChar& c) { return IsLetterChar(c); },                      // kAlpha
    [](const TextChar& c) { return c.seen >= 0x80; },                       // kExtended
    [](const TextChar& c) { return IsDigitChar(c); },                       // kDigit
    [](const TextChar& c) {                                                 // kLineEnd
      return c.lineBreak || (c.single && (c.seen == kLineFeed || c.seen == kFormFeed));
    },
    [](const TextChar& c) { return IsLetterChar(c) || IsDigitChar(c); },  // kAlnum
    [](const TextChar& c) { return c.single && c.seen == ' '; },          // kSpaceRun
    [](const TextChar& c) { return IsLower(c.seen); },                    // kLower
    [](const TextChar& c) { return IsUpper(c.seen); },                    // kUpper
};

MatchAttempt NoMatch() { return {}; }
MatchAttempt NeedMore() { return {MatchAttempt::Outcome::kNeedMore, 0, 0, 0}; }
// An attempt that ended with the byte at `last` of one begun at `at`.
MatchAttempt Looked(MatchAttempt attempt, std::size_t at, std::size_t last) {
  attempt.examined = last >= at ? last - at + 1 : 1;
  return attempt;
}
MatchAttempt Edged(Decided edge, std::size_t at, std::size_t last) {
  return Looked(edge == Decided::kNeedMore ? NeedMore() : NoMatch(), at, last);
}

MatchAttempt MatchPlain(const SearchQuery& query, const Around& around, std::size_t at) {
  const std::span<const std::uint8_t> s = query.bytes;
  const std::span<const std::uint8_t> text = around.text;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (at + i >= text.size()) return Looked(NeedMore(), at, at + i);
    const std::uint8_t t = text[at + i];
    // A match never spans two lines.
    if (IsLineBreak(t) || Seen(t) != s[i]) return Looked(NoMatch(), at, at + i);
  }
  const std::size_t end = at + s.size();
  for (const std::size_t edge : {at, end}) {
    const Decided decided = EdgeAt(around, edge, query.mode);
    if (decided != Decided::kYes) return Edged(decided, at, end - 1);
  }
  const std::string_view string(reinterpret_cast<const char*>(s.data()), s.size());
  std::uint32_t chars = 0;
  for (std::size_t p = 0; p < s.size(); p = NextStoredBoundary(string, p, query.mode)) ++chars;
  return Looked({MatchAttempt::Outcome::kMatch, end, chars, static_cast<std::uint32_t>(s.size())},
                at, end - 1);
}

// Greedy, without going back: each element takes the character it matches
// and the next goes on from there; a line end counts as one character.
MatchAttempt MatchWild(const SearchQuery& query, const Around& around, std::size_t at) {
  const std::span<const std::uint8_t> pattern = query.bytes;
  const std::span<const std::uint8_t> text = around.text;
  const std::size_t limit = std::min(text.size(), at + kMaxMatchSpan);
  const bool textGoesOn = limit < at + kMaxMatchSpan && text.size() == limit;
  std::size_t p = at;
  const auto ranOut = [&] { return Looked(textGoesOn ? NeedMore() : NoMatch(), at, p); };
  const auto failed = [&] { return Looked(NoMatch(), at, p); };
  const Decided start = EdgeAt(around, at, query.mode);
  if (start != Decided::kYes) return Edged(start, at, at);
  std::uint32_t chars = 0;
  std::uint32_t length = 0;
  // The character at p, once it is known.
  const auto charAt = [&](std::size_t from) { return CharAt(text, from, limit, query.mode); };
  for (std::size_t e = 0; e < pattern.size();) {
    if (p >= limit) return ranOut();
    const std::uint8_t raw = text[p];
    const std::optional<TextChar> c = charAt(p);
    if (!c) return ranOut();
    const std::uint8_t code = pattern[e];
    bool matched;
    if (code < 0x80) {
      matched = c->single && SameLetter(code, c->seen);
      e += 1;
    } else if (code == element::kExcept) {
      const std::uint8_t x = e + 1 < pattern.size() ? pattern[e + 1] : 0;
      matched = !(c->single && SameLetter(x, c->seen));
      e += 2;
    } else {
      const std::size_t index = (code - 0x80u) / 2;
      const ClassTest test = index < std::size(kClassTests) ? kClassTests[index] : nullptr;
      matched = test != nullptr && test(*c);
      e += 1;
    }
    if (!matched) return failed();
    ++chars;
    length += c->lineBreak ? 1 : static_cast<std::uint32_t>(c->end - p);
    std::size_t end = c->end;
    if (code == element::kSpaceRun) {
      // The run goes on through every blank that follows in the line.
      for (;;) {
        if (end >= limit) return ranOut();
        if (Seen(text[end]) != ' ') break;
        const std::optional<TextChar> more = charAt(end);
        if (!more) return ranOut();
        if (!more->single) break;  // a blank with a mark on it
        p = end;
        end = more->end;
        ++chars;
        ++length;
      }
    }
    if (IsTextEnd(raw)) {
      // Nothing follows the text's end.
      if (e < pattern.size()) return failed();
      return Looked({MatchAttempt::Outcome::kMatch, p + 1, chars, length}, at, p);
    }
    p = end;
    if (raw == kLineEndMark && e < pattern.size()) {
      if (p >= limit) return ranOut();
      if (text[p] == kRecordEnd) ++p;  // the rest of the line end
    }
  }
  return Looked({MatchAttempt::Outcome::kMatch, p, chars, length}, at, p);
}

}  // namespace

MatchAttempt MatchAt(const SearchQuery& query, std::span<const std::uint8_t> text, std::size_t at,
                     std::span<const std::uint8_t> before) {
  if (query.bytes.empty() || at >= text.size()) return NoMatch();
  const Around around{before, text};
  return query.kind == SearchQuery::Kind::kPlain ? MatchPlain(query, around, at)
                                                 : MatchWild(query, around, at);
}

std::size_t NextFirstCharacter(const SearchQuery& query, std::span<const std::uint8_t> text,
                               std::size_t from) {
  if (from >= text.size() || query.bytes.empty()) return text.size();
  const std::uint8_t first = query.bytes[0];
  const std::uint8_t* data = text.data();
  const std::size_t size = text.size();
  // A class, or a literal exception: every place is a candidate.
  if (first >= 0x80) return from;
  if (first == ' ') {
    for (std::size_t i = from; i < size; ++i) {
      if (Seen(data[i]) == ' ') return i;
    }
    return size;
  }
  const auto find = [&](std::uint8_t c) {
    const void* hit = std::memchr(data + from, c, size - from);
    return hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data) : size;
  };
  if (query.kind == SearchQuery::Kind::kWild && IsUpper(first)) {
    // Either case, looked for a stretch at a time, so that a letter met
    // often in one case does not make every look scan far for the other.
    const auto small = static_cast<std::uint8_t>(first + 0x20);
    constexpr std::size_t kStretch = 4096;
    for (std::size_t begin = from; begin < size; begin += kStretch) {
      const std::size_t length = std::min(kStretch, size - begin);
      const void* upper = std::memchr(data + begin, first, length);
      const void* lower = std::memchr(data + begin, small, length);
      if (upper == nullptr && lower == nullptr) continue;
      const void* hit = upper == nullptr   ? lower
                        : lower == nullptr ? upper
                                           : std::min(upper, lower);
      return static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    }
    return size;
  }
  return find(first);
}

std::size_t LastElementStart(std::span<const std::uint8_t> pattern) {
  std::size_t last = 0;
  for (std::size_t e = 0; e < pattern.size(); e += pattern[e] == element::kExcept ? 2 : 1) {
    last = e;
  }
  return last;
}

}  // namespace zek
