#pragma once
// The keyboard's way to a byte for a typed character that DEC Multinational
// lacks: none for now, so such a character is refused.
#include "console/character_slots.h"

namespace zek {

class TypedSlots final : public CharacterSlots {
 public:
  std::optional<std::uint8_t> SlotFor(char32_t codePoint) override;
};

}  // namespace zek
