#pragma once
// What a search looks for, and the test of one place of the text against it.
//
// Both searches read the text in its stream form, whether it comes from the
// records in memory or from a temporary file: each line's bytes, then 85h
// (and the 01h that may follow it) for a line end; the text ends with a
// lone 01h (the record end of the last line) or 1Ah (the end mark of a
// temporary file), and nothing follows that.
//
// The text is in the store's form (text/store_escapes.h): a line's own
// bytes, an escape and its code for the bytes the store keeps for itself.
// A search sees a tab as the blank the user sees. A plain string, in the
// same form, compares byte for byte, capitals and small letters apart; a
// wild-card pattern is a row of elements, literals matching either case of
// an ASCII letter. Either matches whole characters only: a match begins and
// ends on character boundaries, and each element covers one character.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "text/columns.h"

#include "text/store_escapes.h"

namespace zek {

// The element codes of a wild-card pattern; bytes below 80h are literals
// (letters stored as capitals). kClassExcept is followed by its operand.
namespace element {
inline constexpr std::uint8_t kAny = 0x80;
inline constexpr std::uint8_t kNonAlnum = 0x82;
inline constexpr std::uint8_t kExcept = 0x84;
inline constexpr std::uint8_t kAlpha = 0x86;
inline constexpr std::uint8_t kExtended = 0x88;
inline constexpr std::uint8_t kDigit = 0x8A;
inline constexpr std::uint8_t kLineEnd = 0x8C;
inline constexpr std::uint8_t kAlnum = 0x8E;
inline constexpr std::uint8_t kSpaceRun = 0x90;
inline constexpr std::uint8_t kLower = 0x92;
inline constexpr std::uint8_t kUpper = 0x94;
}  // namespace element

// The operand of kExcept that stands for the line end.
inline constexpr std::uint8_t kExceptLineEnd = 0x85;

// The longest stretch of text one match may cover: an attempt that would
// run further fails, wherever the text lies, so that carrying an attempt
// across the blocks of a temporary file stays bounded.
inline constexpr std::size_t kMaxMatchSpan = 0x10000;

// The bytes before a place that a search looks at to tell whether a
// character begins there. Only a run of this many bytes without an ASCII
// character, of flags, joined emoji or combining marks, could be misjudged.
inline constexpr std::size_t kEdgeContext = 64;

struct SearchQuery {
  enum class Kind { kPlain, kWild };
  Kind kind = Kind::kPlain;
  // The string in the store's form, or the encoded pattern, without its
  // terminating zero; not empty.
  std::vector<std::uint8_t> bytes;
  // How the text's bytes from 80h are read.
  ByteMode mode = ByteMode::kUtf8;
};

struct MatchAttempt {
  enum class Outcome { kNoMatch, kMatch, kNeedMore };
  Outcome outcome = Outcome::kNoMatch;
  std::size_t end = 0;      // index after the last byte covered
  std::uint32_t chars = 0;  // characters covered, a line end counting as one
  // The positions covered as a line counts them: stored bytes, a line end
  // one.
  std::uint32_t length = 0;
  // Bytes of the text looked at, at least one: the cost of the attempt.
  std::size_t examined = 1;
};

// Tests the query at `at` of `text`, a stretch of the stream, which
// `before` (up to kEdgeContext bytes) directly precedes; text before `at`
// counts too. kNeedMore: the text ran out before the attempt was decided
// (more of the stream follows).
MatchAttempt MatchAt(const SearchQuery& query, std::span<const std::uint8_t> text, std::size_t at,
                     std::span<const std::uint8_t> before = {});

// Whether the byte at `at` is a place a match may begin: not the 01h that
// completes a line end, nor the code of one of the store's escapes (a
// letter that is no text of its own). `before` is the byte before it (0
// when none).
inline bool IsCandidate(std::uint8_t byte, std::uint8_t before) {
  return !(byte == 0x01 && before == 0x85) && before != kStoreEscape;
}

// The next index from `from` where the query's first character can be,
// `text.size()` when there is none. Every index for a pattern that begins
// with a class; a quick byte scan otherwise.
std::size_t NextFirstCharacter(const SearchQuery& query, std::span<const std::uint8_t> text,
                               std::size_t from);

// The index of a pattern's last element (an exception is two bytes).
std::size_t LastElementStart(std::span<const std::uint8_t> pattern);

}  // namespace zek
