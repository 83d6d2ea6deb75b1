#pragma once
// What DO does with the defined block. Each closes the DO prompt itself.
namespace zek {

struct Editor;

// DO HELP: the page of DO keys, until a key is pressed.
void ShowDoHelp(Editor& editor);
// DO FIND: the cursor to the block's first character, its line on row 11
// unless the top of the file is closer.
void GoToBlockStart(Editor& editor);
// DO INSERT HERE: a copy of the block goes in at the cursor (its first line
// from column 1); the cursor ends up after the copy.
void CopyBlock(Editor& editor);
// DO REMOVE: the block's lines are unlinked whole, whatever its columns.
void RemoveBlock(Editor& editor);
// DO PRINT SCREEN: the block's text to the printer.
void PrintBlock(Editor& editor);

}  // namespace zek
