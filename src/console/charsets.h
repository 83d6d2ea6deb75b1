#pragma once
// The terminal's character sets as glyph codes of its row memory:
//   00h        blank cell (never written text: erased or never drawn)
//   01h..1Fh   DEC Special Graphics, the glyphs of 60h..7Eh under "\e(0"
//   20h..7Eh   ASCII
//   A0h..FFh   DEC Multinational (the extended characters)
// 80h..9Fh are never glyphs. The host renderer and the key decoder translate
// between these and Unicode.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zek {

// Glyph code of the DEC Special Graphics character sent as `byte` (5Fh..7Eh);
// bytes outside that range are shown as themselves.
constexpr std::uint8_t SpecialGraphicsGlyph(std::uint8_t byte) {
  return byte >= 0x5F && byte <= 0x7E ? static_cast<std::uint8_t>(byte - 0x5F) : byte;
}

// The control characters a line of text may hold, each shown as a symbol of
// DEC Special Graphics: the stored byte and the character sent for it under
// "\e(0". Redisplay's image and the echo of typed text both come from here.
struct TextSymbol {
  std::uint8_t stored;
  std::uint8_t graphic;
};
inline constexpr std::array<TextSymbol, 6> kTextSymbols = {{
    {0x09, ' '},  // a tab: blank over its columns
    {0x02, ' '},  // the filler after a tab
    {0x08, 'a'},  // BS: checkerboard
    {0x0A, 'e'},  // LF: LF symbol
    {0x0C, 'c'},  // FF: FF symbol
    {0x1B, '`'},  // ESC: diamond
}};

// The Special Graphics character shown for a stored byte, or nothing when the
// byte shows as itself.
constexpr std::optional<std::uint8_t> TextSymbolFor(std::uint8_t byte) {
  for (const TextSymbol& symbol : kTextSymbols) {
    if (symbol.stored == byte) return symbol.graphic;
  }
  // A slot byte among the C1 controls, which the terminal would obey.
  if (byte >= 0x80 && byte < 0xA0) return '~';  // centred dot
  return std::nullopt;
}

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
