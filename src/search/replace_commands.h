#pragma once
// The replace commands: SHIFT FIND and SHIFT ADDTNL OPTIONS.
namespace zek {

struct Editor;

void FindReplace(Editor& editor);
void WildReplace(Editor& editor);

}  // namespace zek
