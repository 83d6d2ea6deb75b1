#pragma once
// Loading the file named on the command line.
#include <string_view>

#include "core/settings.h"

namespace zek {

struct Editor;

// Takes the name from the command line and reads the file into the line store.
void LoadFile(Editor& editor);
// Sets the tab width from the name, unless already set: 4 for a name whose
// first "." is followed by exactly C or PAS (either case), else 8.
void ChooseTabWidth(TabWidth& tabWidth, std::string_view name);

}  // namespace zek
