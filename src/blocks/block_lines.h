#pragma once
// The block's lines as the DO commands see them: the records from the begin
// line to the end line, all in memory, and where the cursor's line stands
// among them. The marked lines are always whole: a spill that would cut
// or take one un-defines the block instead.
#include <cstddef>

#include "text/text_segment.h"

namespace zek {

struct Document;

struct BlockLines {
  // The walk from the begin line met the end line.
  bool whole = false;
  // How many lines the block has.
  std::size_t count = 0;
  // Where the cursor's line is: one of the block's lines (at `cursorIndex`
  // from the begin line), a line after the block, or one before it.
  enum class Cursor { kInside, kAfterBlock, kBeforeBlock } cursor = Cursor::kBeforeBlock;
  std::size_t cursorIndex = 0;
};

// Walks the chain in memory from the begin line; bounded by the segment.
BlockLines MeasureBlock(const Document& document);

// Where the block's text stops on its end line (the position after its last
// byte) when it ends inside that line: after the whole character that holds
// the end mark, which may stand on the first byte of a character of several
// (a join leaves it where the line end was).
Offset BlockStopInsideEndLine(const Document& document);

}  // namespace zek
