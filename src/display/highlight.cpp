#include "console/attributes.h"
#include "console/control_strings.h"
#include "display/line_view.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "edit/tab_edits.h"
#include "text/columns.h"
#include "text/document.h"

namespace zek {
namespace {

// Row 1's line, following previous links from the cursor's line; the screen's
// lines are in memory, so a paged-out link simply ends the walk.
Offset TopLineInMemory(const Document& document) {
  Offset top = document.edit.curLine;
  for (int steps = document.edit.cursorRow - 1; steps > 0; --steps) {
    Offset prev = document.text.prevLink(top);
    if (!IsPrevRecord(prev)) break;
    top = prev;
  }
  return top;
}

// First row (1-based) whose line belongs to the block, and its line; 0 when
// no line of the block is on the screen.
int FirstBlockRow(const Document& document, int textRows, Offset top, Offset& line) {
  const BlockMarks& b = document.block;
  const TextSegment& text = document.text;
  line = top;
  if (top == b.blockEndLine || top == b.blockBeginLine) return 1;
  // Above the screen: does the block run through row 1?
  Offset walk = text.prevLink(top);
  for (std::size_t n = 0; IsPrevRecord(walk) && n < TextSegment::kSize; ++n) {
    if (walk == b.blockEndLine) return 0;
    if (walk == b.blockBeginLine) return 1;
    walk = text.prevLink(walk);
  }
  // Below row 1: where does it begin?
  Offset next = top;
  for (int row = 2; row <= textRows; ++row) {
    next = text.nextLink(next);
    if (!IsNextRecord(next)) return 0;
    if (next == b.blockBeginLine) {
      line = next;
      return row;
    }
  }
  return 0;
}

void HighlightCell(Screen& screen, int row, int col) {
  static constexpr std::uint8_t kHighlight = kAttrReverse;
  screen.console.WriteAttributes(row, col, 1, &kHighlight);
}

bool CursorInsideBlock(const Document& document) {
  const BlockMarks& b = document.block;
  const TextSegment& text = document.text;
  const Offset cur = document.edit.curLine;
  const Offset col = document.edit.curCol;
  const bool onBegin = cur == b.blockBeginLine;
  const bool onEnd = cur == b.blockEndLine;
  if (onBegin && onEnd) return col >= b.blockBeginCol && col <= b.blockEndCol;
  if (onBegin) return col >= b.blockBeginCol;
  if (onEnd) return col <= b.blockEndCol;
  // Strictly between: the begin line lies above and the end line below.
  Offset walk = text.prevLink(cur);
  for (std::size_t n = 0; IsPrevRecord(walk) && n < TextSegment::kSize; ++n) {
    if (walk == b.blockEndLine) return false;
    if (walk == b.blockBeginLine) break;
    walk = text.prevLink(walk);
  }
  if (walk != b.blockBeginLine) return false;
  walk = text.nextLink(cur);
  for (std::size_t n = 0; IsNextRecord(walk) && n < TextSegment::kSize; ++n) {
    if (walk == b.blockEndLine) return true;
    walk = text.nextLink(walk);
  }
  return false;
}

}  // namespace

void HighlightBlock(Document& document, Screen& screen) {
  BlockMarks& b = document.block;
  if (!b.blockBegun || !b.blockEnded) return;
  Console& c = screen.console;
  SetBlockRendition(document, screen, false);
  c.ResetTextAttributes();
  c.CursorOff();

  const TextSegment& text = document.text;
  const int h = document.edit.hOffset;
  Offset line;
  const int textRows = screen.textRows();
  int row = FirstBlockRow(document, textRows, TopLineInMemory(document), line);
  for (; row >= 1 && row <= textRows; ++row) {
    const bool isBegin = line == b.blockBeginLine;
    const bool isEnd = line == b.blockEndLine;
    // The open line is its text before the cursor and the tail, which may
    // carry the marks; every other line is its record.
    const bool open = line == document.edit.curLine && document.edit.lineOpen;
    const std::string shown = open ? CursorLineText(document) : LineText(text, line);
    const auto inTail = [&](Offset mark, std::size_t at) {
      if (!open || !document.edit.insertMode || mark != kMarkInTail) return static_cast<int>(mark);
      if (at == LineTail::kNoMark) return static_cast<int>(kMarkInTail);
      return static_cast<int>(document.edit.curCol + at);
    };
    const int beginCol = inTail(b.blockBeginCol, document.lineTail.beginMarkAt);
    const int endCol = inTail(b.blockEndCol, document.lineTail.endMarkAt);
    // Positions inside the record, as the marks and curCol count them.
    const int lineEnd = static_cast<int>(kTextStart + shown.size());
    if (lineEnd == kTextStart) {
      // An empty line of the block shows one reverse cell, when in view.
      if (h == 1) HighlightCell(screen, row, 1);
    } else {
      const int from = isBegin ? beginCol : kTextStart;
      int to = lineEnd - 1;
      if (isEnd && endCol < to) to = endCol;
      // Every cell of each block character in view, a tab's blanks too.
      for (const VisibleChar& cell : VisibleChars(
               shown, static_cast<std::size_t>(h - 1),
               static_cast<std::size_t>(screen.textColumns()),
               static_cast<std::size_t>(TabWidthInForce(document)), ByteModeOf(document.form))) {
        const int p = static_cast<int>(cell.offset) + kTextStart;
        if (p < from || p > to) continue;
        for (std::size_t i = 0; i < cell.columns; ++i) {
          HighlightCell(screen, row, static_cast<int>(cell.viewColumn + i) + 1);
        }
      }
    }
    if (isEnd) break;
    Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }

  if (CursorInsideBlock(document)) SetBlockRendition(document, screen, true);
  c.CursorOn();
}

void DropBeginMark(Document& document, Screen& screen) {
  BlockMarks& marks = document.block;
  marks.blockBeginLine = kNoMark;
  marks.blockBegun = false;
  screen.console.ResetTextAttributes();
  SetBlockRendition(document, screen, false);
}

void DropEndMark(Document& document, Screen& screen) {
  BlockMarks& marks = document.block;
  marks.blockEndLine = kNoMark;
  marks.blockEnded = false;
  screen.console.ResetTextAttributes();
  SetBlockRendition(document, screen, false);
}

void UndefineBlock(Document& document, Screen& screen) {
  BlockMarks& marks = document.block;
  marks.blockBeginLine = kNoMark;
  marks.blockEndLine = kNoMark;
  marks.blockBegun = false;
  marks.blockEnded = false;
  screen.console.ResetTextAttributes();
  SetBlockRendition(document, screen, false);
}

}  // namespace zek
