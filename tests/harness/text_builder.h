#pragma once
// Builds line records directly, for tests that start from a given text.
#include <string>
#include <vector>

#include "core/editor.h"

namespace zek::testing {

// Lays the lines out from offset 0, each but the last with its line end mark;
// the cursor on the first line. A text ending with a line break is given as
// lines whose last one is empty.
void SetLines(Editor& editor, const std::vector<std::string>& lines);

// The text of every record in memory, first to last.
std::vector<std::string> Lines(const Editor& editor);

}  // namespace zek::testing
