#pragma once
// SHIFT REMOVE: the command that takes a line away.
namespace zek {

struct Document;
struct Screen;

// SHIFT REMOVE: the cursor's line.
void RemoveLine(Document& document, Screen& screen);

}  // namespace zek
