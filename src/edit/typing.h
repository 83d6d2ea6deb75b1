#pragma once
// Typing: character keys go into the open line.
#include "console/key_code.h"
#include "edit/open_line.h"

namespace zek {

struct Document;
struct Screen;

void TypeChar(Document& document, Screen& screen, KeyCode key);
void ComposeCharacter(Document& document, Screen& screen);
// One row down, unless the cursor is on the last text row.
void RowDown(Document& document, const Screen& screen);

}  // namespace zek
