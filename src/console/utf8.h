#pragma once
// UTF-8 sequences: encoding a code point, and checking and decoding the
// bytes of one character, for the key decoder, the terminal's text cells
// and the entries.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zek {

// The longest UTF-8 sequence.
inline constexpr std::size_t kMaxUtf8Length = 4;

// The UTF-8 bytes of a code point (up to 10FFFFh, no surrogates): their
// count, 0 for a value that has no UTF-8 form.
std::size_t EncodeUtf8(char32_t codePoint, std::array<std::uint8_t, kMaxUtf8Length>& out);

// The length of the UTF-8 sequence that `lead` begins (2 to 4), 0 when
// `lead` cannot begin a multi-byte sequence (ASCII, a continuation byte, C0h,
// C1h, F5h and above).
std::size_t Utf8SequenceLength(std::uint8_t lead);

// Whether `next` may stand at position `index` (1 to 3) of a sequence that
// begins with `lead`: the second byte's range also shuts out over-long forms,
// surrogates and code points past 10FFFFh.
bool IsUtf8Continuation(std::uint8_t lead, std::size_t index, std::uint8_t next);

// The code point of `bytes` when they are exactly one valid UTF-8 character.
std::optional<char32_t> DecodeUtf8(std::span<const std::uint8_t> bytes);

}  // namespace zek
