#pragma once
// The block commands of the SELECT keys.
namespace zek {

struct Editor;

// SELECT: the block begins at the first column of the cursor's line. An end
// mark that lies before the new begin is dropped instead of making a block.
void BeginBlock(Editor& editor);
// CTRL SELECT: the block ends with the cursor's whole line. A begin mark that
// lies after the new end is dropped instead of making a block.
void EndBlock(Editor& editor);
// SHIFT SELECT: no block any more. Both marks name no record, the flags and
// the block rendition are cleared, every attribute of the text area goes
// back to normal and the terminal's rendition with it. The columns stay.
void UndefineBlock(Editor& editor);
// One mark goes and the other stays: a join took the marked line away. The
// block is no longer defined, so its highlighting and the reverse rendition
// go as with SHIFT SELECT.
void DropBeginMark(Editor& editor);
void DropEndMark(Editor& editor);

// Whether both marks are set, so that the DO commands may act.
bool BlockDefined(const Editor& editor);

}  // namespace zek
