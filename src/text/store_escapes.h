#pragma once
// How a line's own bytes are kept in the line store, which gives some byte
// values meanings of its own: 00h free space, 01h the record end, 02h and
// 03h the line tail's markers, 1Ah the end of a
// text stream, 85h the line end mark, FFh the deletion mark. Any byte string
// is stored so that none of these appears in it and is given back exactly.
//
// The scheme, chosen so that UTF-8 text is stored as it is, byte for byte
// and at its own length:
//   - 85h, which UTF-8 text holds as a continuation byte (Cyrillic "х" is
//     D1h 85h), is stored as C1h, a byte that valid UTF-8 never holds;
//   - each other reserved byte, and the two bytes the scheme itself uses
//     (C1h and the escape FEh, which valid UTF-8 never holds either and DEC
//     Multinational leaves empty), is stored as FEh and a code letter;
//   - every other byte is stored as itself.
// So a stored text holds FEh only as the start of an escape, and a match of
// stored bytes inside stored text is real unless the byte before it is FEh.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zek {

inline constexpr std::uint8_t kStoreEscape = 0xFE;
// Stands for a text byte 85h.
inline constexpr std::uint8_t kLineEndMarkStandIn = 0xC1;

// Whether the store gives `byte` a meaning of its own, so that it can never
// be a stored text byte.
bool IsReservedInStore(std::uint8_t byte);

// The stored bytes one text byte takes: 1 or 2.
std::size_t StoredLength(std::uint8_t byte);
// The stored bytes a text takes, so that the store can count its limits.
std::size_t StoredLength(std::string_view bytes);

// The code letter that follows the escape for `byte`, 0 when the byte is
// not stored as an escape (85h is stored as C1h, every other byte as
// itself).
std::uint8_t EscapeCode(std::uint8_t byte);
// The text byte an escape with `code` stands for; nullopt when `code` is no
// escape code.
std::optional<std::uint8_t> EscapedByte(std::uint8_t code);
// The text byte a stored byte that is no escape stands for: C1h is 85h,
// every other byte itself.
constexpr std::uint8_t PlainStoredByte(std::uint8_t stored) {
  return stored == kLineEndMarkStandIn ? std::uint8_t{0x85} : stored;
}

// The stored byte of a text byte that takes no escape: 85h is C1h, every
// other byte itself.
constexpr std::uint8_t PlainStoredFormOf(std::uint8_t byte) {
  return byte == 0x85 ? kLineEndMarkStandIn : byte;
}

// Appends the stored form of `bytes` to `stored`.
void AppendForStore(std::string_view bytes, std::string& stored);
std::string EscapeForStore(std::string_view bytes);
// The text bytes of a stored form. Total on any input: an escape byte that
// is not followed by a code (damaged stored text) is given back as itself.
std::string UnescapeFromStore(std::string_view stored);

// Offsets between the two forms: the stored offset of text offset `offset`
// (the stored length of the bytes before it), and the text offset of a
// stored offset (one inside an escape counts as the escape's start).
std::size_t StoredOffset(std::string_view bytes, std::size_t offset);
std::size_t TextOffset(std::string_view stored, std::size_t storedOffset);

}  // namespace zek
