#pragma once
// Reading the records as a test sees them. One convention throughout: lines
// are numbered from 1 like the status row's, counted from the first record
// in memory (line 1 of the file whenever the file's beginning is in memory),
// and columns from 1 like the status row's (byte position minus 3).
#include <string>
#include <vector>

#include "app/editor.h"

namespace zek::testing {

// The record of line n; the last record in memory when there are fewer.
Offset RecordOfLine(const Editor& editor, int n);
// How many records are in memory.
std::size_t RecordCount(const Editor& editor);

// The text of a closed record, without its line end.
std::string RecordText(const Editor& editor, Offset record);
// The logical text of a record: for the open line, its text before the
// cursor and the rest from the line tail (insert mode) or the record.
std::string LineText(const Editor& editor, Offset record);

// The text of line n, and of the cursor's line (open or not).
std::string LineAt(const Editor& editor, int n);
std::string CursorLine(const Editor& editor);

// The text of every record in memory, first to last.
std::vector<std::string> Lines(const Editor& editor);

// The cursor's line number as the chain counts it: one more than the
// records before it in memory.
LineNumber LineNumberFromChain(const Editor& editor);

// Both block marks set directly, on lines and columns as above (the end
// column is the block's last character).
void SetBlock(Editor& editor, int beginLine, int beginCol, int endLine, int endCol);

}  // namespace zek::testing
