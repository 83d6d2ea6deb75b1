#pragma once
// The text area as glyph codes, a row of 80 cells for each text row of the
// screen, as Redisplay lays it out.
#include <array>
#include <cstdint>
#include <vector>

#include "console/charsets.h"

namespace zek {

inline constexpr int kTextCols = 80;
// The view moves sideways by this many columns.
inline constexpr int kViewStep = 30;

using ImageRow = std::array<std::uint8_t, kTextCols>;
using ScreenImage = std::vector<ImageRow>;

// Glyph code of a single text byte, as the echo puts it on the screen too:
// controls as their graphic symbols, a tab as a blank (each of its columns).
// A line's characters take theirs from display/char_cells.h.
constexpr std::uint8_t TextGlyph(std::uint8_t byte) { return TextLookFor(byte).glyph; }

}  // namespace zek
