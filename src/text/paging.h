#pragma once
// Bringing text in from the temporary files when a walk along the chain meets
// the end of what is in memory. Callers keep no record offsets across these
// calls except curLine and the block marks, and walk again from curLine.
namespace zek {

struct Editor;

// Called whenever bufTop has reached F000h: closes an open line, compacts,
// and moves a chunk of text out to a temporary file when still needed.
void MakeRoom(Editor& editor);

void PageInBefore(Editor& editor);
void PageInAfter(Editor& editor);

}  // namespace zek
