#pragma once
// The line store's memory: one 64 KB area addressed by 16-bit offsets, holding
// a doubly linked chain of line records:
//   +0 previous link (low byte first)  +2 next link  +4 text...
//   then the line end mark 85h (every line but the file's last) and the
//   record end 01h.
// Everything that reads or writes records goes through these accessors, so
// the byte arithmetic lives in one place. Offsets are 16-bit and wrap inside
// the area: no access can leave it, whatever a damaged chain says.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zek {

using Offset = std::uint16_t;

// Link values that are not offsets.
inline constexpr Offset kNoPrev = 0xFFFF;        // first line of the file
inline constexpr Offset kPrevPagedOut = 0xFFFE;  // earlier lines are in the temporary file
inline constexpr Offset kNoNext = 0x0000;        // last line of the file
inline constexpr Offset kNextPagedOut = 0x0001;  // later lines are in the temporary file

constexpr bool IsPrevRecord(Offset link) { return link != kNoPrev && link != kPrevPagedOut; }
constexpr bool IsNextRecord(Offset link) { return link != kNoNext && link != kNextPagedOut; }

// Bytes with a meaning of their own inside records and the line tail.
inline constexpr std::uint8_t kLineEndMark = 0x85;
inline constexpr std::uint8_t kRecordEnd = 0x01;
inline constexpr std::uint8_t kDeletionMark = 0xFF;

// First text byte of a record, relative to the record.
inline constexpr Offset kTextStart = 4;

// Fill levels.
inline constexpr Offset kMakeRoomLevel = 0xF000;
inline constexpr Offset kSpillLevel = 0xE000;
inline constexpr Offset kSpillFromEndLimit = 0x7000;
inline constexpr Offset kPageInLevel = 0xDC00;
inline constexpr Offset kLoadLimit = 0xDFFF;

// A byte that ends a line's text when scanning a record: the line end, the
// record end, or free space.
constexpr bool IsEndByte(std::uint8_t b) { return b == kLineEndMark || b <= kRecordEnd; }

class TextSegment {
 public:
  static constexpr std::size_t kSize = 0x10000;

  std::uint8_t byte(Offset at) const { return bytes_[at]; }
  void setByte(Offset at, std::uint8_t value) { bytes_[at] = value; }

  std::uint16_t word(Offset at) const {
    return static_cast<std::uint16_t>(bytes_[at] | (bytes_[static_cast<Offset>(at + 1)] << 8));
  }
  void setWord(Offset at, std::uint16_t value) {
    bytes_[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes_[static_cast<Offset>(at + 1)] = static_cast<std::uint8_t>(value >> 8);
  }

  Offset prevLink(Offset record) const { return word(record); }
  Offset nextLink(Offset record) const { return word(static_cast<Offset>(record + 2)); }
  void setPrevLink(Offset record, Offset link) { setWord(record, link); }
  void setNextLink(Offset record, Offset link) { setWord(static_cast<Offset>(record + 2), link); }

  // Position of the line end: the line end mark, else the record end (or the
  // first free byte of a damaged record). The scan is bounded by the area.
  Offset lineEnd(Offset record) const {
    Offset at = static_cast<Offset>(record + kTextStart);
    for (std::size_t n = 0; n < kSize && !IsEndByte(bytes_[at]); ++n) ++at;
    return at;
  }
  bool hasLineEndMark(Offset record) const { return bytes_[lineEnd(record)] == kLineEndMark; }
  // Position of the record end 01h.
  Offset recordEnd(Offset record) const {
    Offset at = lineEnd(record);
    if (bytes_[at] == kLineEndMark) ++at;
    return at;
  }
  // Length of the line's text, without its end bytes.
  std::uint16_t textLength(Offset record) const {
    return static_cast<std::uint16_t>(lineEnd(record) - record - kTextStart);
  }

  void Clear() { bytes_.fill(0); }
  // Zeroes [from, end of the area).
  void ClearFrom(Offset from) { std::memset(bytes_.data() + from, 0, kSize - from); }

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace zek
