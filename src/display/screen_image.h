#pragma once
// The text area as glyph codes, a row of the screen's width in cells for
// each text row, as Redisplay lays it out.
#include <cstdint>
#include <vector>

#include "console/charsets.h"

namespace zek {

// The view moves sideways by this many columns.
inline constexpr int kViewStep = 30;

using ImageRow = std::vector<std::uint8_t>;
using ScreenImage = std::vector<ImageRow>;

// Glyph code of a single text byte, as the echo puts it on the screen too:
// controls as their graphic symbols, a tab as a blank (each of its columns).
// A line's characters take theirs from display/char_cells.h.
constexpr std::uint8_t TextGlyph(std::uint8_t byte) { return TextLookFor(byte).glyph; }

}  // namespace zek
