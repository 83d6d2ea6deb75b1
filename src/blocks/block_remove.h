#pragma once
// DO REMOVE: the block's lines are unlinked whole, whatever its columns. It
// closes the DO prompt itself.
namespace zek {

struct Document;
struct Screen;

void RemoveBlock(Document& document, Screen& screen);

}  // namespace zek
