#pragma once
// DO PRINT SCREEN: the block's text to the printer. It closes the DO prompt
// itself.
namespace zek {

struct Editor;

void PrintBlock(Editor& editor);

}  // namespace zek
