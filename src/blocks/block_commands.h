#pragma once
// The block commands of the SELECT keys.
namespace zek {

struct Editor;

// SHIFT SELECT: no block any more. Both marks name no record, the flags and
// the block rendition are cleared, every attribute of the text area goes
// back to normal and the terminal's rendition with it. The columns stay.
void UndefineBlock(Editor& editor);

}  // namespace zek
