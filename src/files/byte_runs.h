#pragma once
// Finding the end of a run of bytes that a converter copies as they are,
// sixteen bytes at a time where the machine has SSE2 (every x86-64), else
// eight: a block with no control byte (and, as the caller says, no byte from
// 80h, or none of up to four marks among them) is all plain without looking
// at each byte; elsewhere the table decides byte by byte.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zek {

struct PlainBytes {
  const std::array<bool, 256>& table;  // the bytes copied as they are
  // Bytes from 80h are never plain, or (when false) all but the marks are;
  // every byte from 20h to 7Fh must be plain in the table. An unused mark
  // is 00h, a control the table looks at anyway.
  bool highBytesSpecial;
  std::array<std::uint8_t, 4> marks{};
};

namespace byte_runs {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// The high bit of each byte of `word` below `n` (n at most 80h). A borrow
// may mark a byte above one that is below `n`, never one before it, so the
// first mark is exact.
constexpr std::uint64_t BytesBelow(std::uint64_t word, std::uint8_t n) {
  return (word - kOnes * n) & ~word & kHighs;
}

constexpr std::uint64_t BytesEqual(std::uint64_t word, std::uint8_t value) {
  return BytesBelow(word ^ (kOnes * value), 1);
}

// The place in its word of the first byte a mark stands on.
inline std::size_t FirstMarked(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
  }
}

#if defined(__SSE2__)
inline constexpr std::size_t kBlock = 16;
// The bytes of the sixteen at `p` that may need handling, one bit each from
// the first: every control byte, with `highs` every byte from 80h, and each
// of `marks`.
inline unsigned MarksInBlock(const std::uint8_t* p, bool highs,
                             const std::array<std::uint8_t, 4>& marks) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Below 20h: the byte is its own minimum with 1Fh.
  __m128i m = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
  for (const std::uint8_t mark : marks)
    m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(mark))));
  unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(m));
  if (highs) mask |= static_cast<unsigned>(_mm_movemask_epi8(v));
  return mask;
}
#endif

}  // namespace byte_runs

// The number of bytes from the start of `bytes` that `plain` copies.
inline std::size_t PlainRunLength(std::span<const std::uint8_t> bytes, const PlainBytes& plain) {
  using namespace byte_runs;
  const std::size_t size = bytes.size();
  std::size_t n = 0;
#if defined(__SSE2__)
  while (n + kBlock <= size) {
    const unsigned marks = MarksInBlock(bytes.data() + n, plain.highBytesSpecial, plain.marks);
    if (marks == 0) {
      n += kBlock;
      continue;
    }
    n += static_cast<std::size_t>(std::countr_zero(marks));
    if (!plain.table[bytes[n]]) return n;
    ++n;
  }
#endif
  while (n + 8 <= size) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + n, sizeof word);
    std::uint64_t marks = BytesBelow(word, 0x20);
    if (plain.highBytesSpecial) {
      marks |= word & kHighs;
    } else {
      for (const std::uint8_t mark : plain.marks) marks |= BytesEqual(word, mark);
    }
    if (marks == 0) {
      n += 8;
      continue;
    }
    // The first byte that may need handling; the table says whether it does.
    n += FirstMarked(marks);
    if (!plain.table[bytes[n]]) return n;
    ++n;
  }
  while (n < size && plain.table[bytes[n]]) ++n;
  return n;
}

}  // namespace zek
