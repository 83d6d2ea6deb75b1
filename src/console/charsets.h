#pragma once
// The terminal's character sets as glyph codes of its row memory:
//   00h        blank cell (never written text: erased or never drawn)
//   01h..1Fh   DEC Special Graphics, the glyphs of 60h..7Eh under "\e(0"
//   20h..7Eh   ASCII
//   A0h..FFh   DEC Multinational (the extended characters)
//   80h..9Fh and the positions DEC Multinational leaves empty but A0h and
//              FFh: codes of no character, which a cell shows as the
//              stand-in (kStandInGlyph is one; an 8-bit text's C1 bytes and
//              its bytes at those positions are others). The C1 codes reach
//              the row memory only by direct writes, never as output bytes,
//              which the terminal would act on.
// The host renderer and the key decoder translate between these and Unicode;
// a character outside these sets is held by the cell as text of its own
// (Terminal::PrintText), not as a glyph code.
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
// "\e(0". A control not listed here shows the checkerboard.
struct TextSymbol {
  std::uint8_t stored;
  std::uint8_t graphic;
};
inline constexpr std::array<TextSymbol, 6> kTextSymbols = {{
    {0x08, 'a'},  // BS: checkerboard
    {0x0A, 'e'},  // LF: LF symbol
    {0x0B, 'i'},  // VT: VT symbol
    {0x0C, 'c'},  // FF: FF symbol
    {0x0D, 'd'},  // CR: CR symbol
    {0x1B, '`'},  // ESC: diamond
}};
inline constexpr std::uint8_t kOtherControlGraphic = 'a';  // checkerboard

// The tab byte: blanks up to its tab stop.
inline constexpr std::uint8_t kTabByte = 0x09;

// How a stored text byte is shown, in one cell: the glyph code of the cell,
// and how the echo puts it there. Redisplay stores `glyph`; the echo sends
// the byte itself, a blank, the symbol under "\e(0", or writes the glyph
// code into the cell the cursor writes (the C1 range, which the terminal
// would act on: an 8-bit text's own bytes, which the host renderer shows as
// the stand-in).
struct TextLook {
  enum class Kind : std::uint8_t { kItself, kBlank, kSymbol, kGlyphCode };
  Kind kind;
  std::uint8_t glyph;
  std::uint8_t graphic;  // kSymbol: the character sent under "\e(0"
};

constexpr bool IsTextControl(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

constexpr TextLook TextLookFor(std::uint8_t byte) {
  using Kind = TextLook::Kind;
  if (byte == kTabByte) return {Kind::kBlank, ' ', 0};
  if (IsTextControl(byte)) {
    std::uint8_t graphic = kOtherControlGraphic;
    for (const TextSymbol& symbol : kTextSymbols) {
      if (symbol.stored == byte) graphic = symbol.graphic;
    }
    return {Kind::kSymbol, SpecialGraphicsGlyph(graphic), graphic};
  }
  if (byte >= 0x80 && byte < 0xA0) return {Kind::kGlyphCode, byte, 0};
  return {Kind::kItself, byte, 0};
}

// The Special Graphics character shown for a stored byte, or nothing when the
// byte does not show as a symbol.
constexpr std::optional<std::uint8_t> TextSymbolFor(std::uint8_t byte) {
  const TextLook look = TextLookFor(byte);
  if (look.kind != TextLook::Kind::kSymbol) return std::nullopt;
  return look.graphic;
}

// The glyph code standing for whatever the host cannot show in one cell of
// its own (a character of no single width, a byte of no character, a C1 byte
// of an 8-bit text): one of the codes of no character, so that no character
// is ever shown for it.
inline constexpr std::uint8_t kStandInGlyph = 0x85;

// Unicode code point shown for a glyph code; nullopt for the empty cell and
// for the positions the DEC sets leave unassigned (shown as a blank).
std::optional<char32_t> GlyphCodePoint(std::uint8_t glyph);

// UTF-8 text for a glyph (a single space for blanks and unassigned positions).
std::string GlyphUtf8(std::uint8_t glyph);

// Whether a glyph code is one of no character: the C1 range and the empty
// DEC Multinational positions but A0h and FFh, which show a blank.
bool ShowsStandIn(std::uint8_t glyph);

// The replacement character, what a UTF-8 host shows for the stand-in.
inline constexpr char kStandInUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

// UTF-8 text a host shows for a glyph: the stand-in for a code of no
// character, else GlyphUtf8.
std::string ShownGlyphUtf8(std::uint8_t glyph);

// A plain ASCII look-alike for a glyph, for hosts whose locale is not UTF-8.
char GlyphAscii(std::uint8_t glyph);

// DEC Multinational byte (A1h..FDh) of a Unicode code point, nullopt where
// the set has no such character.
std::optional<std::uint8_t> MultinationalByte(char32_t code_point);

}  // namespace zek
