#include "display/char_cells.h"

#include <cstdint>
#include <optional>

#include "text/store_escapes.h"

namespace zek {
namespace {

constexpr TextLook kStandIn{TextLook::Kind::kGlyphCode, kStandInGlyph, 0};

// The columns a console cell shows a character in, at most.
constexpr std::size_t kMostCellColumns = 2;

std::uint8_t ByteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// The one code point of a UTF-8 character of two to four stored bytes, when
// the character is exactly one; the column module has found it valid.
std::optional<char32_t> SingleCodePoint(std::string_view character) {
  const std::size_t length = character.size();
  if (length < 2 || length > 4) return std::nullopt;
  const std::uint8_t lead = ByteAt(character, 0);
  const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (wanted != length) return std::nullopt;
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = PlainStoredByte(ByteAt(character, i));
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  return cp;
}

// The first code point of a valid UTF-8 character of stored bytes.
std::optional<char32_t> FirstCodePoint(std::string_view character) {
  const std::uint8_t lead = ByteAt(character, 0);
  if (lead < 0x80) return lead;
  const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (wanted == 0 || wanted > character.size()) return std::nullopt;
  return SingleCodePoint(character.substr(0, wanted));
}

}  // namespace

bool ShownAsText(std::string_view character, ByteMode mode, CharacterText& text) {
  if (mode != ByteMode::kUtf8 || character.size() < 2 || character.size() > text.bytes.size())
    return false;
  if (ByteAt(character, 0) == kStoreEscape) return false;
  if (CellLook(character, mode).kind == TextLook::Kind::kItself) return false;
  const std::optional<char32_t> first = FirstCodePoint(character);
  if (!first || CodePointWidth(*first) == 0) return false;
  // A cell holds two columns; the terminal would draw a wider character (two
  // leading jamo, an emoji with a skin tone) in all of its columns, past the
  // cell, and the rest of the row would move.
  if (CharWidth(character, 0, 0, 1, mode) > kMostCellColumns) return false;
  for (std::size_t i = 0; i < character.size(); ++i)
    text.bytes[i] = static_cast<char>(PlainStoredByte(ByteAt(character, i)));
  text.length = character.size();
  return true;
}

TextLook CellLook(std::string_view character, ByteMode mode) {
  if (character.empty()) return kStandIn;
  const std::uint8_t first = ByteAt(character, 0);
  if (character.size() == 2 && first == kStoreEscape) {
    // One text byte kept in an escape: a control shows its symbol, a byte
    // from 80h its 8-bit glyph, or in UTF-8 the stand-in.
    if (const std::optional<std::uint8_t> byte = EscapedByte(ByteAt(character, 1))) {
      if (*byte < 0x80) return TextLookFor(*byte);
      // Of the bytes from 80h an 8-bit text keeps so, only C1h is a
      // character of DEC Multinational (FEh and FFh are empty there).
      if (mode == ByteMode::kEightBit && *byte == 0xC1) return TextLookFor(*byte);
      return kStandIn;
    }
  }
  if (character.size() == 1) {
    if (first < 0x80 || mode == ByteMode::kEightBit) return TextLookFor(PlainStoredByte(first));
    return kStandIn;  // a byte of no character
  }
  if (mode == ByteMode::kEightBit) return kStandIn;
  if (const std::optional<char32_t> cp = SingleCodePoint(character)) {
    if (const std::optional<std::uint8_t> glyph = MultinationalByte(*cp)) {
      return {TextLook::Kind::kItself, *glyph, 0};
    }
  }
  return kStandIn;
}

}  // namespace zek
