#pragma once
// DO FIND: the cursor to the block's first character, its line on row 11
// unless the top of the file is closer. It closes the DO prompt itself.
namespace zek {

struct Document;
struct Screen;

void GoToBlockStart(Document& document, Screen& screen);

}  // namespace zek
