#pragma once
// What the text area should show, worked out from the records alone (the
// open line's text taken from the record and the line tail), to compare with
// what the editor drew step by step.
#include <optional>
#include <string>
#include <vector>

#include "core/editor.h"
#include "harness/records.h"

namespace zek::testing {

// Rows 1 to 22 as the records say they should look (UTF-8, trailing blanks
// trimmed).
std::vector<std::string> ExpectedTextRows(const Editor& editor);

// The first difference between the drawn text area and the expected one.
std::optional<std::string> TextAreaMismatch(const Editor& editor);

// Whether every line the text area shows is in memory (the screen's top line
// is reached from the cursor's without leaving the window, and the rows
// below end at the file's end or are all filled), so that the records alone
// say what it should show.
bool ScreenLinesInMemory(const Editor& editor);

}  // namespace zek::testing
