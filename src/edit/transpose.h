#pragma once
// The exchanges of two characters or two lines.
namespace zek {

struct Editor;

// CTRL COMPOSE CHARACTER: the two characters left of the cursor exchanged.
void TransposeChars(Editor& editor);
// SHIFT COMPOSE CHARACTER: the cursor's line and the one before it
// exchanged; the cursor goes up with its line.
void TransposeLines(Editor& editor);

}  // namespace zek
