#pragma once
// The change a replace makes: characters at the cursor, perhaps across line
// ends, put in place of by a replacement, as one new record.
#include <cstdint>
#include <span>

namespace zek {

struct Document;

enum class ReplaceOutcome { kReplaced, kTooLong };

// Replaces the `chars` characters from the cursor by `replacement` (no tabs
// in it), the line closed. A line end among them joins the lines it ends
// around the replacement; the end of the text is kept. A tab that the
// characters cover in part leaves its other columns as spaces. The new line
// is built at the top of the used area; the cursor stands after the
// replacement. kTooLong, with nothing changed, when the line would not fit
// into the window.
ReplaceOutcome ReplaceAtCursor(Document& document, std::uint32_t chars,
                               std::span<const std::uint8_t> replacement);

}  // namespace zek
