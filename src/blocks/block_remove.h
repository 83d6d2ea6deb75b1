#pragma once
// DO REMOVE: the block's lines are unlinked whole, whatever its columns. It
// closes the DO prompt itself.
namespace zek {

struct Editor;

void RemoveBlock(Editor& editor);

}  // namespace zek
