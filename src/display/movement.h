#pragma once
// Commands that move the cursor and the view without changing the text.
namespace zek {

struct Editor;

void TopOfFile(Editor& editor);

}  // namespace zek
