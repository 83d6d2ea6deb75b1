#pragma once
// The text area as glyph codes, 22 rows of 80 cells, as Redisplay lays it out.
#include <array>
#include <cstdint>

namespace zek {

inline constexpr int kTextRows = 22;
inline constexpr int kTextCols = 80;
// The view moves sideways by this many columns.
inline constexpr int kViewStep = 30;

using ScreenImage = std::array<std::array<std::uint8_t, kTextCols>, kTextRows>;

// Glyph code of a stored text byte: the four storable control characters
// show as their graphic symbols.
constexpr std::uint8_t TextGlyph(std::uint8_t byte) {
  switch (byte) {
    case 0x0C: return 0x04;  // FF symbol
    case 0x08: return 0x02;  // checkerboard
    case 0x0A: return 0x06;  // LF symbol
    case 0x1B: return 0x01;  // diamond
    default: return byte;
  }
}

}  // namespace zek
