#pragma once
// The keyboard's way to the character table: a typed character that DEC
// Multinational lacks is kept in a slot while the text is UTF-8, since only
// UTF-8 saving gives a slot's character back; an 8-bit text refuses it.
#include "console/character_slots.h"

namespace zek {

struct Editor;

class TypedSlots final : public CharacterSlots {
 public:
  explicit TypedSlots(Editor& editor) : editor_(editor) {}
  std::optional<std::uint8_t> SlotFor(char32_t codePoint) override;

 private:
  Editor& editor_;
};

}  // namespace zek
