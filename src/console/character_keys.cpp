/*
 * Maps a character to the keys that carry it and a lone key back to its character. A character
 * sent as several UTF-8 keys has no way back through CodePointOfKey, which takes one key at a
 * time.
 */
#include "console/character_keys.h"

#include "console/charsets.h"

namespace zek {

CharacterKeys KeysOfCharacter(char32_t codePoint, Modifiers held) {
  CharacterKeys out;
  if (codePoint < 0x80) {
    out.keys[0] = KeyCode::Character(static_cast<std::uint8_t>(codePoint)).with(held);
    out.count = 1;
    return out;
  }
  if (const auto byte = MultinationalByte(codePoint)) {
    out.keys[0] = KeyCode::Character(*byte).with(held);
    out.count = 1;
    return out;
  }
  std::array<std::uint8_t, kMaxUtf8Length> bytes{};
  out.count = EncodeUtf8(codePoint, bytes);
  for (std::size_t i = 0; i < out.count; ++i) out.keys[i] = KeyCode::Utf8Byte(bytes[i]);
  if (out.count > 0) out.keys[0] = out.keys[0].with(held);
  return out;
}

std::optional<char32_t> CodePointOfKey(KeyCode key) {
  if (key.isFunction() || key.isUtf8Byte()) return std::nullopt;
  const std::uint8_t low = key.low();
  // Returned before GlyphCodePoint is asked, which would turn 01h to 1Fh into graphics symbols.
  if (low < 0x80) return low;
  if (low < 0xA0) return std::nullopt;
  return GlyphCodePoint(low);
}

}  // namespace zek
