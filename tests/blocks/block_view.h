#pragma once
// The block as a test sees it: its text read from the records, the cells the
// screen should show reversed, and the invariants of the marks.
#include <optional>
#include <string>
#include <vector>

#include "app/editor.h"

namespace zek::testing {

// The text from the begin mark to the end mark, both included, a line end
// standing as "\n"; nullopt when the block is not defined or the walk from
// the begin line does not meet the end mark.
std::optional<std::string> BlockText(const Editor& editor);

// The marks break none of their rules: a set mark names a record of the
// chain in memory, an unset one names none; with both set the begin line
// comes first; each column lies in its line; the rendition flag is clear
// without a block.
std::optional<std::string> MarkViolation(const Editor& editor);

// For rows 1 to 22, the screen columns (1-based) that the block covers on
// screen, worked out from the records: a string of '#' (reverse) and '.'.
std::vector<std::string> ExpectedReverseCells(const Editor& editor);
// The same as the screen's attributes show it.
std::vector<std::string> ReverseCells(const class Harness& h);

}  // namespace zek::testing
