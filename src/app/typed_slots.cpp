#include "app/typed_slots.h"

namespace zek {

// No slots are handed out any more: the store keeps a text's own bytes, and
// typing a character outside DEC Multinational waits for typing to store
// its UTF-8 bytes.
std::optional<std::uint8_t> TypedSlots::SlotFor(char32_t) { return std::nullopt; }

}  // namespace zek
