#pragma once
// The change a replace makes: characters at the cursor, perhaps across line
// ends, put in place of by a replacement, as one new record.
#include <cstdint>
#include <span>

namespace zek {

struct Document;

enum class ReplaceOutcome { kReplaced, kTooLong };

// Replaces the `length` positions from the cursor (stored bytes, a line
// end counting as one) by `replacement` (in the store's form, no tabs in
// it), the line closed. A line end among them joins the lines it ends
// around the replacement; the end of the text is kept. The new line is
// built at the top of the used area; the cursor stands after the
// replacement, or after the character the replacement's end is part of.
// kTooLong, with nothing changed, when the line would not fit into the
// window.
ReplaceOutcome ReplaceAtCursor(Document& document, std::uint32_t length,
                               std::span<const std::uint8_t> replacement);

}  // namespace zek
