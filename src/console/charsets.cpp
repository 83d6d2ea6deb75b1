#include "console/charsets.h"

#include <array>

namespace zek {
namespace {

// DEC Special Graphics 5Fh..7Eh as glyph codes 00h..1Fh.
constexpr std::array<char32_t, 32> kSpecialGraphics = {
    0x0020,  // 00 blank
    0x25C6,  // 01 diamond (ESC in text)
    0x2592,  // 02 checkerboard (BS in text)
    0x2409,  // 03 HT symbol
    0x240C,  // 04 FF symbol (FF in text)
    0x240D,  // 05 CR symbol
    0x240A,  // 06 LF symbol (LF in text)
    0x00B0,  // 07 degree
    0x00B1,  // 08 plus-minus
    0x2424,  // 09 NL symbol
    0x240B,  // 0A VT symbol
    0x2518,  // 0B lower right corner
    0x2510,  // 0C upper right corner
    0x250C,  // 0D upper left corner
    0x2514,  // 0E lower left corner
    0x253C,  // 0F crossing lines
    0x23BA,  // 10 scan line 1
    0x23BB,  // 11 scan line 3
    0x2500,  // 12 scan line 5: the horizontal line of the rule
    0x23BC,  // 13 scan line 7
    0x23BD,  // 14 scan line 9
    0x251C,  // 15 left tee
    0x2524,  // 16 right tee
    0x2534,  // 17 bottom tee
    0x252C,  // 18 top tee
    0x2502,  // 19 vertical bar
    0x2264,  // 1A less than or equal
    0x2265,  // 1B greater than or equal
    0x03C0,  // 1C pi
    0x2260,  // 1D not equal
    0x00A3,  // 1E pound sign
    0x00B7,  // 1F centred dot
};

constexpr char kSpecialGraphicsAscii[33] = " *#tfrn&+nv+++++~--__++++|<>pn#.";

// DEC Multinational A0h..FFh; 0 marks the unassigned positions.
constexpr std::array<char32_t, 96> kMultinational = {
    0,      0x00A1, 0x00A2, 0x00A3, 0,      0x00A5, 0,      0x00A7,  // A0
    0x00A4, 0x00A9, 0x00AA, 0x00AB, 0,      0,      0,      0,       // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0,      0x00B5, 0x00B6, 0x00B7,  // B0
    0,      0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0,      0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0,      0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x0152,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0178, 0,      0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0,      0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x0153,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FF, 0,      0,       // F8
};

// ASCII look-alikes of A0h..FFh ('?' where nothing fits, ' ' unassigned).
constexpr char kMultinationalAscii[97] =
    " !c# Y S"
    "*ca<    "
    "o+23 uP."
    " 1o>42 ?"
    "AAAAAAAC"
    "EEEEIIII"
    " NOOOOOO"
    "OUUUUY s"
    "aaaaaaac"
    "eeeeiiii"
    " nooooo\x6f"
    "ouuuuy  ";

static_assert(sizeof(kSpecialGraphicsAscii) == 33);
static_assert(sizeof(kMultinationalAscii) == 97);

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::optional<char32_t> GlyphCodePoint(std::uint8_t glyph) {
  if (glyph == 0) return std::nullopt;
  if (glyph < 0x20) return kSpecialGraphics[glyph];
  if (glyph < 0x7F) return glyph;
  if (glyph >= 0xA0) {
    char32_t cp = kMultinational[glyph - 0xA0];
    if (cp != 0) return cp;
  }
  return std::nullopt;
}

std::string GlyphUtf8(std::uint8_t glyph) {
  std::string out;
  AppendUtf8(out, GlyphCodePoint(glyph).value_or(U' '));
  return out;
}

bool ShowsStandIn(std::uint8_t glyph) {
  if (glyph >= 0x80 && glyph < 0xA0) return true;
  return glyph > 0xA0 && glyph < 0xFF && !GlyphCodePoint(glyph);
}

std::string ShownGlyphUtf8(std::uint8_t glyph) {
  return ShowsStandIn(glyph) ? std::string(kStandInUtf8) : GlyphUtf8(glyph);
}

char GlyphAscii(std::uint8_t glyph) {
  if (glyph < 0x20) return kSpecialGraphicsAscii[glyph];
  if (glyph < 0x7F) return static_cast<char>(glyph);
  if (glyph >= 0xA0) return kMultinationalAscii[glyph - 0xA0];
  return ' ';
}

std::optional<std::uint8_t> MultinationalByte(char32_t code_point) {
  if (code_point == 0) return std::nullopt;
  for (std::size_t i = 0; i < kMultinational.size(); ++i) {
    if (kMultinational[i] == code_point) return static_cast<std::uint8_t>(0xA0 + i);
  }
  return std::nullopt;
}

}  // namespace zek
