#pragma once
// Bringing text in from the temporary files when a walk along the chain meets
// the end of what is in memory. Callers keep no record offsets across these
// calls except curLine and the block marks, and walk again from curLine.
namespace zek {

struct Editor;

void PageInBefore(Editor& editor);
void PageInAfter(Editor& editor);

}  // namespace zek
