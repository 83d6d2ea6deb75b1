#pragma once
// The keys one character travels as (key_code.h says why), and the
// character one key stands for.
#include <array>
#include <cstddef>
#include <optional>

#include "console/key_code.h"
#include "console/utf8.h"

namespace zek {

struct CharacterKeys {
  std::array<KeyCode, kMaxUtf8Length> keys{};
  std::size_t count = 0;
};

// ASCII and a character DEC Multinational holds: one key, the modifiers on
// it. Any other code point from 80h: its UTF-8 bytes as keys, the modifiers
// on the lead. None for a value without a UTF-8 form (a surrogate, a value
// past 10FFFFh).
CharacterKeys KeysOfCharacter(char32_t codePoint, Modifiers held = {});

// The character a key that stands alone types: ASCII (the controls too) or
// a DEC Multinational letter. None for an empty DEC position, a byte of the
// C1 range, a function key and a key of a UTF-8 form.
std::optional<char32_t> CodePointOfKey(KeyCode key);

}  // namespace zek
