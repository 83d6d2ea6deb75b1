#include "app/typed_slots.h"

#include "app/editor.h"

namespace zek {

std::optional<std::uint8_t> TypedSlots::SlotFor(char32_t codePoint) {
  if (editor_.form.encoding != TextEncoding::kUtf8) return std::nullopt;
  return editor_.charTable.SlotForCodePoint(codePoint);
}

}  // namespace zek
