/*
 * Locates the marked block by following next links from its begin line, and works out where its
 * text stops on the end line; the document is only read.
 */
#include "blocks/block_lines.h"

#include <string>

#include "display/line_view.h"
#include "text/document.h"
#include "text/stored_chars.h"

namespace zek {

BlockLines MeasureBlock(const Document& document) {
  const TextSegment& text = document.text;
  const BlockMarks& b = document.block;
  const Offset cur = document.edit.curLine;
  BlockLines lines;
  bool cursorMet = false;
  Offset line = b.blockBeginLine;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    // Tested before the end line, so a cursor on that line counts as inside: in a one-line block,
    // index 0 and count 1.
    if (line == cur) {
      cursorMet = true;
      lines.cursor = BlockLines::Cursor::kInside;
      lines.cursorIndex = n;
    }
    if (line == b.blockEndLine) {
      lines.whole = true;
      lines.count = n + 1;
      break;
    }
    const Offset next = text.nextLink(line);
    // The cursor may already be set here while the count is still 0, so `whole` must be checked
    // first.
    if (!IsNextRecord(next)) return lines;
    line = next;
  }
  // The break left `line` on the end line, where the second walk starts; if that misses the
  // cursor, kBeforeBlock stands.
  if (!lines.whole || cursorMet) return lines;
  // Outside the block: the cursor's line follows it when the walk on from
  // the end line meets it.
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
    if (line == cur) {
      lines.cursor = BlockLines::Cursor::kAfterBlock;
      break;
    }
  }
  return lines;
}

Offset BlockStopInsideEndLine(const Document& document) {
  const BlockMarks& b = document.block;
  const std::string line = LineText(document.text, b.blockEndLine);
  // Index into the line's text, counted from 0: a mark at index 5 on a two-byte character gives
  // kTextStart + 7.
  const std::size_t at = static_cast<std::size_t>(b.blockEndCol - kTextStart);
  return static_cast<Offset>(kTextStart + NextStoredBoundary(line, at, TextByteMode(document)));
}

}  // namespace zek
