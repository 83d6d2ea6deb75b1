#pragma once
// The block commands of the SELECT keys. Dropping the marks (UndefineBlock,
// DropBeginMark, DropEndMark) is the display's, as the edits drop them too.
#include "display/redisplay.h"

namespace zek {

struct Document;
struct Screen;

// SELECT: the block begins at the first column of the cursor's line. An end
// mark that lies before the new begin is dropped instead of making a block.
void BeginBlock(Document& document, Screen& screen);
// CTRL SELECT: the block ends with the cursor's whole line. A begin mark that
// lies after the new end is dropped instead of making a block.
void EndBlock(Document& document, Screen& screen);
// Whether both marks are set, so that the DO commands may act.
bool BlockDefined(const Document& document);

}  // namespace zek
