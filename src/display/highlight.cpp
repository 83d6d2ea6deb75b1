#include <vector>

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

// The block's cells on one row, which shows `line` of the block: each one
// handed to `mark` (row, column, 1-based).
template <typename MarkCell>
void BlockCellsOfRow(const Document& document, const Screen& screen, int row, Offset line,
                     MarkCell mark) {
  const BlockMarks& b = document.block;
  const TextSegment& text = document.text;
  const int h = document.edit.hOffset;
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
    if (h == 1) mark(row, 1);
    return;
  }
  const int from = isBegin ? beginCol : kTextStart;
  int to = lineEnd - 1;
  if (isEnd && endCol < to) to = endCol;
  // Every cell of each block character in view, a tab's blanks too.
  for (const VisibleChar& cell : VisibleChars(
           shown, static_cast<std::size_t>(h - 1), static_cast<std::size_t>(screen.textColumns()),
           static_cast<std::size_t>(TabWidthInForce(document)), ByteModeOf(document.form))) {
    const int p = static_cast<int>(cell.offset) + kTextStart;
    if (p < from || p > to) continue;
    for (std::size_t i = 0; i < cell.columns; ++i) {
      mark(row, static_cast<int>(cell.viewColumn + i) + 1);
    }
  }
}

void HighlightRowOf(Document& document, Screen& screen, int row, Offset line) {
  BlockCellsOfRow(document, screen, row, line,
                  [&screen](int r, int col) { HighlightCell(screen, r, col); });
}

// Every reverse cell of the text area, rows from 1: what HighlightBlock
// draws after a redisplay.
template <typename MarkCell>
void BlockCells(const Document& document, const Screen& screen, MarkCell mark) {
  const BlockMarks& b = document.block;
  if (!b.blockBegun || !b.blockEnded) return;
  const TextSegment& text = document.text;
  Offset line;
  const int textRows = screen.textRows();
  int row = FirstBlockRow(document, textRows, TopLineInMemory(document), line);
  for (; row >= 1 && row <= textRows; ++row) {
    BlockCellsOfRow(document, screen, row, line, mark);
    if (line == b.blockEndLine) break;
    Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }
}

// Whether a line lies in the block: its begin line, its end line or one
// between them.
bool LineInBlock(const Document& document, Offset line) {
  const BlockMarks& b = document.block;
  if (!b.blockBegun || !b.blockEnded) return false;
  if (line == b.blockBeginLine || line == b.blockEndLine) return true;
  // Between: the begin line lies above, and no end line before it.
  const TextSegment& text = document.text;
  Offset walk = text.prevLink(line);
  for (std::size_t n = 0; IsPrevRecord(walk) && n < TextSegment::kSize; ++n) {
    if (walk == b.blockEndLine) return false;
    if (walk == b.blockBeginLine) return true;
    walk = text.prevLink(walk);
  }
  return false;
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

  BlockCells(document, screen, [&screen](int row, int col) { HighlightCell(screen, row, col); });
  if (CursorInsideBlock(document)) SetBlockRendition(document, screen, true);
  c.CursorOn();
}

void SettleBlockCells(Document& document, Screen& screen) {
  if (screen.textAreaCovered) return;
  // A mark RETURN carries down in the line tail still names the line above
  // until the new line closes: the block's rows are known once it does.
  const BlockMarks& b = document.block;
  const EditState& e = document.edit;
  if (e.lineOpen && ((b.blockBeginCol == kMarkInTail && b.blockBeginLine != e.curLine) ||
                     (b.blockEndCol == kMarkInTail && b.blockEndLine != e.curLine))) {
    return;
  }
  const int rows = screen.textRows();
  const int columns = screen.textColumns();
  std::vector<bool> reverse(static_cast<std::size_t>(rows * columns), false);
  BlockCells(document, screen, [&](int row, int col) {
    if (row >= 1 && row <= rows && col >= 1 && col <= columns)
      reverse[static_cast<std::size_t>((row - 1) * columns + col - 1)] = true;
  });
  // Only the cells that differ are written; a screen that is right is left
  // alone, so that nothing more goes to the terminal.
  const Terminal& t = screen.console.terminal();
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= columns; ++col) {
      const std::uint8_t shown = t.At(row - 1, col - 1).attr;
      const bool wanted = reverse[static_cast<std::size_t>((row - 1) * columns + col - 1)];
      if (AttrReverse(shown) == wanted) continue;
      const std::uint8_t attr = wanted ? kAttrReverse : kAttrNormal;
      screen.console.WriteAttributes(row, col, 1, &attr);
    }
  }
}

void HighlightCursorRow(Document& document, Screen& screen) {
  const EditState& e = document.edit;
  const int row = e.cursorRow;
  if (row < 1 || row > screen.textRows()) return;
  std::vector<std::uint8_t> normal(static_cast<std::size_t>(screen.textColumns()), kAttrNormal);
  screen.console.WriteAttributes(row, 1, static_cast<int>(normal.size()), normal.data());
  if (LineInBlock(document, e.curLine)) HighlightRowOf(document, screen, row, e.curLine);
}

void HighlightScrolledInRow(Document& document, Screen& screen) {
  const BlockMarks& b = document.block;
  const Offset line = document.edit.curLine;
  if (!b.blockBegun || !b.blockEnded) return;
  if (line != b.blockBeginLine && line != b.blockEndLine) return;
  HighlightCursorRow(document, screen);
}

void SetRenditionForTyping(Document& document, Screen& screen) {
  const BlockMarks& b = document.block;
  const EditState& e = document.edit;
  if (!b.blockBegun || !b.blockEnded) return;
  // A mark carried in the line tail stands after the cursor on this line,
  // whichever record its line field still names.
  const bool beginAfter = b.blockBeginCol == kMarkInTail;
  const bool endAfter = b.blockEndCol == kMarkInTail;
  const bool onBegin = e.curLine == b.blockBeginLine && !beginAfter;
  const bool onEnd = e.curLine == b.blockEndLine && !endAfter;
  // A line strictly inside the block or outside it keeps the rendition the
  // moves gave it; only the marks' own lines have cells on both sides.
  if (!onBegin && !onEnd && !beginAfter && !endAfter) return;
  const Offset at = e.curCol;
  const bool afterBegin = !beginAfter && (!onBegin || at >= b.blockBeginCol);
  const bool beforeEnd = endAfter || !onEnd || at <= b.blockEndCol;
  const bool inside = afterBegin && beforeEnd;
  if (inside != b.reverseOn) SetBlockRendition(document, screen, inside);
}

void MarkEmptyNewLine(Document& document, Screen& screen) {
  const BlockMarks& b = document.block;
  const EditState& e = document.edit;
  if (!b.blockBegun || !b.blockEnded || e.hOffset != 1) return;
  // A mark carried down in the tail puts this line in the block; else it is
  // in the block when the line it was split from runs on into it: that line
  // has the begin at or above it and the end below it.
  bool inside = b.blockBeginCol == kMarkInTail || b.blockEndCol == kMarkInTail;
  const TextSegment& text = document.text;
  Offset walk = text.prevLink(e.curLine);
  for (std::size_t n = 0; !inside && IsPrevRecord(walk) && n < TextSegment::kSize; ++n) {
    if (walk == b.blockEndLine) break;
    if (walk == b.blockBeginLine) inside = true;
    walk = text.prevLink(walk);
  }
  if (inside) HighlightCell(screen, e.cursorRow, 1);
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

void EmphasizeMatch(Document& document, Screen& screen, std::uint32_t length) {
  Console& c = screen.console;
  const EditState& e = document.edit;
  c.CursorOff();
  // One cell per column of each character of the match in view.
  const std::string line = LineText(document.text, e.curLine);
  const std::size_t first = e.curCol - kTextStart;
  for (const VisibleChar& cell : VisibleChars(line, static_cast<std::size_t>(e.hOffset - 1),
                                              static_cast<std::size_t>(screen.textColumns()),
                                              static_cast<std::size_t>(TabWidthInForce(document)),
                                              ByteModeOf(document.form))) {
    if (cell.offset < first || cell.offset >= first + length) continue;
    for (std::size_t i = 0; i < cell.columns; ++i) {
      c.WriteAttributes(e.cursorRow, static_cast<int>(cell.viewColumn + i) + 1, 1, &kAttrEmphasis);
    }
  }
  // A match that goes on past the line end: a cell for each of its
  // characters there (the line end among them), as far as the view goes.
  const std::size_t onLine = line.size() > first ? line.size() - first : 0;
  const int endColumn =
      ColumnAt(document, e.curLine, static_cast<Offset>(kTextStart + line.size()));
  for (std::size_t i = onLine; i < length; ++i) {
    const int col = ScreenColumnOf(endColumn + static_cast<int>(i - onLine), e.hOffset);
    if (col > screen.textColumns()) break;
    if (col >= 1) c.WriteAttributes(e.cursorRow, col, 1, &kAttrEmphasis);
  }
  c.CursorOn();
}

}  // namespace zek
