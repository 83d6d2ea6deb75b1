#pragma once
// The editing state: where the cursor is in the line store and on the screen.
#include <array>
#include <cstddef>
#include <cstdint>

#include "text/text_segment.h"

namespace zek {

// Line numbers count every line of the text, which may pass 65535 lines.
using LineNumber = std::uint32_t;

struct EditState {
  Offset curLine = 0;  // record of the current line
  // The cursor's byte position in that record (4 is the first text byte),
  // never a column: a tab is one byte of several columns, and
  // display/line_view.h turns positions into columns.
  Offset curCol = 4;
  Offset bufTop = 5;            // end of the used part of the text segment
  std::uint16_t cursorRow = 1;  // screen row 1..22
  std::uint16_t hOffset = 1;    // first screen column of the line in view: 1, 31, 61, ...
  LineNumber lineNumber = 1;    // from 1, counting lines outside memory
  Offset wantCol = 0;           // goal column (from 1) of vertical moves, 0 for none
  bool lineOpen = false;        // the current line is being typed into
  bool insertMode = true;
  bool isCompact = true;       // nothing moved since the last compaction
  bool noFileName = false;     // no name given: saving is refused
  bool nothingLoaded = false;  // no file text was read at start-up
  bool textChanged = false;    // edited since loaded or saved: an unchosen end keeps a copy
};

// Holding space for the part of the open line from the cursor on, and the
// entry field for file names while no line is open. A line can be no longer
// than the text segment, so a tail of that size (plus its end) can never
// overflow. The block marks that stood in the carried text travel beside
// it, as the index of their byte, so that no byte value is needed to mark
// them.
struct LineTail {
  static constexpr std::size_t kSize = TextSegment::kSize + 4;
  static constexpr std::size_t kNoMark = kSize;
  std::array<std::uint8_t, kSize> bytes{};
  std::size_t beginMarkAt = kNoMark;
  std::size_t endMarkAt = kNoMark;
};

}  // namespace zek
