#pragma once
// Texts for tests, and records laid out from them directly.
#include <string>
#include <vector>

#include "app/editor.h"

namespace zek::testing {

// "line 1", "line 2", ... "line n".
std::vector<std::string> NumberedLines(int count);
// A line whose columns can be told apart: a to z over and over.
std::string Letters(std::size_t length);
// `count` lines of `length` characters, each line of one letter, the letters
// in turn from the `from`th, so that a line joined wrongly shows.
std::vector<std::string> Filled(std::size_t count, std::size_t length, std::size_t from = 0);
// The lines of `a`, then those of `b`.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);

// Lays the lines out from offset 0, each but the last with its line end mark;
// the cursor on the first line. A text ending with a line break is given as
// lines whose last one is empty.
void SetLines(Editor& editor, const std::vector<std::string>& lines);

// Where the cursor stands, as the status row counts: line, column, screen
// row and the view's offset.
struct TextCursor {
  int line = 1;
  int col = 1;
  int row = 1;
  int hOffset = 1;
};

// The lines laid out with SetLines and shown as the editor would have drawn
// them, the cursor at `at` (its row no further down than its line).
void ShowText(Editor& editor, const std::vector<std::string>& lines, TextCursor at = {});

}  // namespace zek::testing
