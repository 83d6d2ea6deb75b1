// DO FIND: to the block's first character.
#include "blocks/block_start.h"

#include "display/line_view.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "text/document.h"
#include "text/line_walker.h"

namespace zek {
namespace {

// How many lines the begin line lies below the cursor's (negative: above),
// following the chain in memory; false when the walk does not meet it.
bool DistanceToBegin(const Document& document, long& distance) {
  const TextSegment& text = document.text;
  const Offset begin = document.block.blockBeginLine;
  Offset line = document.edit.curLine;
  for (long n = 0; n < static_cast<long>(TextSegment::kSize); ++n) {
    if (line == begin) {
      distance = -n;
      return true;
    }
    const Offset prev = text.prevLink(line);
    if (!IsPrevRecord(prev)) break;
    line = prev;
  }
  line = document.edit.curLine;
  for (long n = 0; n < static_cast<long>(TextSegment::kSize); ++n) {
    if (line == begin) {
      distance = n;
      return true;
    }
    const Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }
  return false;
}

}  // namespace

void GoToBlockStart(Document& document, Screen& screen) {
  EditState& e = document.edit;
  long distance = 0;
  if (!DistanceToBegin(document, distance)) {
    CloseMessageArea(document, screen);
    screen.console.Beep();
    return;
  }
  e.lineNumber = static_cast<LineNumber>(static_cast<long>(e.lineNumber) + distance);
  e.curLine = document.block.blockBeginLine;
  e.curCol = document.block.blockBeginCol;
  e.wantCol = 0;
  e.hOffset = static_cast<std::uint16_t>(
      ViewFor(CursorColumn(document), 1, ViewRule::kFromStart, screen.textColumns()));
  // Lines in the before file count as present: they come in to be shown.
  // The begin line is shown on the row above the middle (11 of 22) unless
  // the top of the file is closer.
  const int rowsAbove = screen.middleRow() - 2;
  int above = 0;
  {
    LineWalker walk(document, e.curLine);
    while (above < rowsAbove && walk.Prev()) ++above;
  }
  e.cursorRow = static_cast<std::uint16_t>(1 + above);
  CloseMessageArea(document, screen);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

}  // namespace zek
