#pragma once
// The exchanges of two characters or two lines.
namespace zek {

struct Document;
struct Screen;

// CTRL COMPOSE CHARACTER: the two characters left of the cursor exchanged.
void TransposeChars(Document& document, Screen& screen);
// SHIFT COMPOSE CHARACTER: the cursor's line and the one before it
// exchanged; the cursor goes up with its line.
void TransposeLines(Document& document, Screen& screen);

}  // namespace zek
