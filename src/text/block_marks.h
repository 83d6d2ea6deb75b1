#pragma once
// The block: two marks set with SELECT and CTRL SELECT. They belong to the
// line store, which keeps them on their records when records move.
#include <cstdint>

#include "text/positions.h"
#include "text/text_segment.h"

namespace zek {

// The value of a mark's line when the mark is not set: no record starts at 2.
inline constexpr Offset kNoMark = kNoRecord;
// The value of a mark's column while the mark travels in the line tail.
inline constexpr Offset kMarkInTail = kColumnElsewhere;

struct BlockMarks {
  Offset blockBeginLine = kNoMark;
  Offset blockBeginCol = 0;
  Offset blockEndLine = kNoMark;
  Offset blockEndCol = 0;  // the block's last byte, inclusive
  bool blockBegun = false;
  bool blockEnded = false;
  bool reverseOn = false;  // the terminal's rendition is reverse for the block
};

}  // namespace zek
