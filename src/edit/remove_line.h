#pragma once
// SHIFT REMOVE: the command that takes a line away.
namespace zek {

struct Editor;

// SHIFT REMOVE: the cursor's line.
void RemoveLine(Editor& editor);

}  // namespace zek
