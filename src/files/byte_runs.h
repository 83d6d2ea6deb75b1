#pragma once
// Finding the end of a run of bytes that a converter copies as they are,
// eight bytes at a time where the text allows: a word with no control byte
// (and, as the caller says, no byte from 80h, or none of two marks among
// them) is all plain without looking at each byte; elsewhere the table
// decides byte by byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace zek {

struct PlainBytes {
  const std::array<bool, 256>& table;  // the bytes copied as they are
  // Bytes from 80h are never plain, or (when false) all but markA and markB
  // are; every byte from 20h to 7Fh must be plain in the table.
  bool highBytesSpecial;
  std::uint8_t markA = 0;
  std::uint8_t markB = 0;
};

namespace byte_runs {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Whether any byte of `word` is below `n` (n at most 80h).
constexpr bool HasByteBelow(std::uint64_t word, std::uint8_t n) {
  return ((word - kOnes * n) & ~word & kHighs) != 0;
}

constexpr bool HasByte(std::uint64_t word, std::uint8_t value) {
  return HasByteBelow(word ^ (kOnes * value), 1);
}

}  // namespace byte_runs

// The number of bytes from the start of `bytes` that `plain` copies.
inline std::size_t PlainRunLength(std::span<const std::uint8_t> bytes, const PlainBytes& plain) {
  using namespace byte_runs;
  const std::size_t size = bytes.size();
  std::size_t n = 0;
  for (;;) {
    for (; n + 8 <= size; n += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + n, sizeof word);
      if (HasByteBelow(word, 0x20)) break;
      if (plain.highBytesSpecial ? (word & kHighs) != 0
                                 : HasByte(word, plain.markA) || HasByte(word, plain.markB)) {
        break;
      }
    }
    const std::size_t stop = n + 8 < size ? n + 8 : size;
    while (n < stop && plain.table[bytes[n]]) ++n;
    if (n < stop || n == size) return n;
  }
}

}  // namespace zek
