#pragma once
// Start-up and the main loop.
namespace zek {

struct Editor;

// Everything up to the first screen: the banner and the rule, the settings,
// the file, the status row, the top of the text.
void StartUp(Editor& editor);
// One key at a time for the rest of the program's life.
[[noreturn]] void RunMainLoop(Editor& editor);
// Start-up, then the main loop.
[[noreturn]] void RunEditor(Editor& editor);

}  // namespace zek
