#pragma once
// The terminal's character sets as glyph codes of its row memory:
//   00h        blank cell (never written text: erased or never drawn)
//   01h..1Fh   DEC Special Graphics, the glyphs of 60h..7Eh under "\e(0"
//   20h..7Eh   ASCII
//   A0h..FFh   DEC Multinational (the extended characters)
// 80h..9Fh are never glyphs. The host renderer and the key decoder translate
// between these and Unicode.
#include <cstdint>
#include <optional>
#include <string>

namespace zek {

// Glyph code of the DEC Special Graphics character sent as `byte` (5Fh..7Eh);
// bytes outside that range are shown as themselves.
std::uint8_t SpecialGraphicsGlyph(std::uint8_t byte);

// Unicode code point shown for a glyph code; nullopt for the empty cell and
// for the positions the DEC sets leave unassigned (shown as a blank).
std::optional<char32_t> GlyphCodePoint(std::uint8_t glyph);

// UTF-8 text for a glyph (a single space for blanks and unassigned positions).
std::string GlyphUtf8(std::uint8_t glyph);

// A plain ASCII look-alike for a glyph, for hosts whose locale is not UTF-8.
char GlyphAscii(std::uint8_t glyph);

// DEC Multinational byte (A1h..FDh) of a Unicode code point, nullopt where
// the set has no such character.
std::optional<std::uint8_t> MultinationalByte(char32_t code_point);

}  // namespace zek
