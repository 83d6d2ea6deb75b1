#include "search/pattern.h"

#include <algorithm>
#include <cstring>

#include "text/file_form.h"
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

// The class tests, by (code - 80h) / 2; kExcept and kSpaceRun are tested
// apart. Extended characters are those from 80h: the line end mark, and the
// bytes of the characters from 80h (a UTF-8 character's every byte).
using ClassTest = bool (*)(std::uint8_t);
constexpr ClassTest kClassTests[] = {
    [](std::uint8_t t) { return t != kLineEndMark && t != kRecordEnd; },  // kAny
    [](std::uint8_t t) { return !IsDigit(t) && !IsAlpha(t); },            // kNonAlnum
    nullptr,                                                              // kExcept
    [](std::uint8_t t) { return IsAlpha(t); },                            // kAlpha
    [](std::uint8_t t) { return t >= 0x80; },                             // kExtended
    [](std::uint8_t t) { return IsDigit(t); },                            // kDigit
    [](std::uint8_t t) {                                                  // kLineEnd
      return t == kLineEndMark || t == kRecordEnd || t == kLineFeed || t == kFormFeed;
    },
    [](std::uint8_t t) { return IsAlpha(t) || IsDigit(t); },  // kAlnum
    [](std::uint8_t t) { return t == ' '; },                  // kSpaceRun
    [](std::uint8_t t) { return IsLower(t); },                // kLower
    [](std::uint8_t t) { return IsUpper(t); },                // kUpper
};

MatchAttempt NoMatch() { return {}; }
MatchAttempt NeedMore() { return {MatchAttempt::Outcome::kNeedMore, 0, 0}; }
// An attempt that ended with the byte at `last` of one begun at `at`.
MatchAttempt Looked(MatchAttempt attempt, std::size_t at, std::size_t last) {
  attempt.examined = last >= at ? last - at + 1 : 1;
  return attempt;
}

MatchAttempt MatchPlain(std::span<const std::uint8_t> s, std::span<const std::uint8_t> text,
                        std::size_t at) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (at + i >= text.size()) return Looked(NeedMore(), at, at + i);
    const std::uint8_t t = text[at + i];
    // A match never spans two lines.
    if (IsLineBreak(t) || Seen(t) != s[i]) return Looked(NoMatch(), at, at + i);
  }
  return Looked(
      {MatchAttempt::Outcome::kMatch, at + s.size(), static_cast<std::uint32_t>(s.size())}, at,
      at + s.size() - 1);
}

// Greedy, without going back: each element takes what it matches and the
// next goes on from there; a line end counts as one character.
MatchAttempt MatchWild(std::span<const std::uint8_t> pattern, std::span<const std::uint8_t> text,
                       std::size_t at) {
  const std::size_t limit = std::min(text.size(), at + kMaxMatchSpan);
  const bool textGoesOn = limit < at + kMaxMatchSpan && text.size() == limit;
  std::size_t p = at;
  const auto ranOut = [&] { return Looked(textGoesOn ? NeedMore() : NoMatch(), at, p); };
  const auto failed = [&] { return Looked(NoMatch(), at, p); };
  std::uint32_t chars = 0;
  for (std::size_t e = 0; e < pattern.size();) {
    if (p >= limit) return ranOut();
    const std::uint8_t raw = text[p];
    const std::uint8_t t = Seen(raw);
    const std::uint8_t code = pattern[e];
    bool matched;
    if (code < 0x80) {
      matched = SameLetter(code, t);
      e += 1;
    } else if (code == element::kExcept) {
      const std::uint8_t x = e + 1 < pattern.size() ? pattern[e + 1] : 0;
      matched = !SameLetter(x, t);
      e += 2;
    } else {
      const std::size_t index = (code - 0x80u) / 2;
      const ClassTest test = index < std::size(kClassTests) ? kClassTests[index] : nullptr;
      matched = test != nullptr && test(t);
      e += 1;
    }
    if (!matched) return failed();
    ++chars;
    if (code == element::kSpaceRun) {
      // The run goes on through every space that follows in the line.
      while (p + 1 < limit && Seen(text[p + 1]) == ' ') {
        ++p;
        ++chars;
      }
      if (p + 1 >= limit) return ranOut();
    }
    if (IsTextEnd(raw)) {
      // Nothing follows the text's end.
      if (e < pattern.size()) return failed();
      return Looked({MatchAttempt::Outcome::kMatch, p + 1, chars}, at, p);
    }
    ++p;
    if (raw == kLineEndMark && e < pattern.size()) {
      if (p >= limit) return ranOut();
      if (text[p] == kRecordEnd) ++p;  // the rest of the line end
    }
  }
  return Looked({MatchAttempt::Outcome::kMatch, p, chars}, at, p);
}

}  // namespace

MatchAttempt MatchAt(const SearchQuery& query, std::span<const std::uint8_t> text, std::size_t at) {
  if (query.bytes.empty() || at >= text.size()) return NoMatch();
  return query.kind == SearchQuery::Kind::kPlain ? MatchPlain(query.bytes, text, at)
                                                 : MatchWild(query.bytes, text, at);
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
