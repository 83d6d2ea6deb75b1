#pragma once
// DO HELP: the page of DO keys, until a key is pressed. It closes the DO
// prompt itself.
namespace zek {

struct Editor;

void ShowDoHelp(Editor& editor);

}  // namespace zek
