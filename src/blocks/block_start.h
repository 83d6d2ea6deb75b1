#pragma once
// DO FIND: the cursor to the block's first character, its line on the row above the middle (11 of
// 22) unless the top of the file is closer. It closes the DO prompt itself.
namespace zek {

struct Document;
struct Screen;

void GoToBlockStart(Document& document, Screen& screen);

}  // namespace zek
