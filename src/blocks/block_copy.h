#pragma once
// DO INSERT HERE: a copy of the block goes in at the cursor (its first line
// from column 1); the cursor ends up after the copy. It closes the DO prompt
// itself.
namespace zek {

struct Document;
struct Screen;

void CopyBlock(Document& document, Screen& screen);

}  // namespace zek
