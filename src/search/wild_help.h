#pragma once
// The wild-card help screen: the SELECT sequences a pattern may hold and
// what each accepts, drawn over the text area while a pattern is typed.
namespace zek {

struct Editor;

// Draws the list on rows 1 to 22 and puts the cursor back where it stood;
// it does not wait. The text area is repainted when the command ends.
void ShowWildCardHelp(Editor& editor);

}  // namespace zek
