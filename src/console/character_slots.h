#pragma once
// Where a typed character that DEC Multinational lacks finds a byte of its
// own: the editor's character table, while its text is UTF-8. The editor
// gives the keyboard one at start-up; without it such characters are
// refused, as they are when no slot is left or the text is 8-bit.
#include <cstdint>
#include <optional>

namespace zek {

class CharacterSlots {
 public:
  virtual ~CharacterSlots() = default;
  // The stored byte for `codePoint`, or nullopt when it cannot be stored.
  virtual std::optional<std::uint8_t> SlotFor(char32_t codePoint) = 0;
};

}  // namespace zek
