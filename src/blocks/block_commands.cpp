// The block marks live with the line store, which keeps them on their records.
#include "blocks/block_commands.h"

#include "console/control_strings.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "text/block_marks.h"
#include "text/document.h"

namespace zek {
namespace {

enum class Direction { kBack, kOn };

// Whether `target` is `from` or is met following the links from `from` while
// they name records in memory.
bool ReachedInMemory(const Document& document, Offset from, Offset target, Direction way) {
  const TextSegment& text = document.text;
  Offset line = from;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    if (line == target) return true;
    const Offset link = way == Direction::kOn ? text.nextLink(line) : text.prevLink(line);
    if (way == Direction::kOn ? !IsNextRecord(link) : !IsPrevRecord(link)) return false;
    line = link;
  }
  return false;
}

// The other mark is on the wrong side of the one just set: it goes, and no
// block is shown.
void DropOtherMark(Document& document, Screen& screen, Offset& line, bool& set) {
  line = kNoMark;
  set = false;
  document.block.reverseOn = false;
  screen.console.PutString(vt::kNormal);
}

}  // namespace

bool BlockDefined(const Document& document) {
  return document.block.blockBegun && document.block.blockEnded;
}

void BeginBlock(Document& document, Screen& screen) {
  BlockMarks& b = document.block;
  const Offset cur = document.edit.curLine;
  b.blockBeginLine = cur;
  b.blockBeginCol = kTextStart;
  b.blockBegun = true;
  if (b.blockEnded) {
    if (ReachedInMemory(document, cur, b.blockEndLine, Direction::kOn)) {
      b.reverseOn = true;
    } else {
      DropOtherMark(document, screen, b.blockEndLine, b.blockEnded);
    }
  }
  screen.console.ResetTextAttributes();
  HighlightBlock(document, screen);
}

void EndBlock(Document& document, Screen& screen) {
  BlockMarks& b = document.block;
  const Offset cur = document.edit.curLine;
  b.blockEndLine = cur;
  b.blockEndCol = static_cast<Offset>(document.text.lineEnd(cur) - cur);
  b.blockEnded = true;
  if (b.blockBegun) {
    if (ReachedInMemory(document, cur, b.blockBeginLine, Direction::kBack)) {
      b.reverseOn = true;
    } else {
      DropOtherMark(document, screen, b.blockBeginLine, b.blockBegun);
    }
  }
  screen.console.ResetTextAttributes();
  HighlightBlock(document, screen);
}
}  // namespace zek
