/*
 * Works out a text block's contents, its marks' validity and its reversed cells straight from the
 * record chain, so that tests can compare them with what the editor did. The walks follow the next
 * or previous links and stop at a link that names no record in memory; each has a step limit, so
 * links that form a loop cannot hang a test. The editor is only read, through const references.
 * ExpectedReverseCells and ReverseCells build rows of the same form, one from the records and one
 * from the screen, to be compared directly.
 */
#include "blocks/block_view.h"

#include "console/attributes.h"
#include "display/screen_image.h"
#include "harness/harness.h"
#include "text/block_marks.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

// Returns the 0-based position counted from the first record in memory, which lets MarkViolation
// compare two marks by order in the chain; offsets alone would not give that order.
std::optional<std::size_t> IndexInChain(const Editor& editor, Offset record) {
  Offset line = FirstRecordInMemory(editor);
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    if (line == record) return n;
    const Offset next = editor.text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> BlockText(const Editor& editor) {
  const BlockMarks& b = editor.block;
  if (!b.blockBegun || !b.blockEnded) return std::nullopt;
  const TextSegment& text = editor.text;
  std::string out;
  Offset line = b.blockBeginLine;
  Offset col = b.blockBeginCol;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    // Columns are byte offsets from the record's start, so end is the column of the line end
    // itself and the loop below includes it.
    const Offset end = static_cast<Offset>(text.lineEnd(line) - line);
    for (; col <= end; ++col) {
      out += col == end
                 ? std::string("\n")
                 : std::string(1, static_cast<char>(text.byte(static_cast<Offset>(line + col))));
      if (line == b.blockEndLine && col == b.blockEndCol) return out;
    }
    // The end line was read through without meeting the end column, which then lies before the
    // begin column or past the line end.
    if (line == b.blockEndLine) return std::nullopt;
    const Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) return std::nullopt;
    line = next;
    col = kTextStart;
  }
  return std::nullopt;
}

std::optional<std::string> MarkViolation(const Editor& editor) {
  const BlockMarks& b = editor.block;
  const TextSegment& text = editor.text;
  struct Mark {
    const char* name;
    bool set;
    Offset line;
    Offset col;
  };
  const Mark marks[] = {{"begin", b.blockBegun, b.blockBeginLine, b.blockBeginCol},
                        {"end", b.blockEnded, b.blockEndLine, b.blockEndCol}};
  // An unset mark leaves its entry empty, so the order checks below apply only when both marks are
  // set.
  std::optional<std::size_t> index[2];
  for (int i = 0; i < 2; ++i) {
    const Mark& m = marks[i];
    if (!m.set) {
      if (m.line != kNoMark) return std::string("the unset ") + m.name + " mark names a record";
      continue;
    }
    index[i] = IndexInChain(editor, m.line);
    if (!index[i]) return std::string("the ") + m.name + " mark names no record of the chain";
    // A column travelling in the line tail belongs to the open line (its line
    // may still name the record the tail came from, before a RETURN).
    if (m.col == kMarkInTail) {
      if (!editor.edit.lineOpen)
        return std::string("the ") + m.name + " mark travels in the tail of no open line";
      continue;
    }
    // The open line has no upper limit checked for its columns, but a column before kTextStart is
    // still a violation there.
    const bool open = editor.edit.lineOpen && m.line == editor.edit.curLine;
    const Offset end = static_cast<Offset>(text.lineEnd(m.line) - m.line);
    if (m.col < kTextStart || (!open && m.col > end))
      return std::string("the ") + m.name + " mark's column " + std::to_string(m.col) +
             " lies outside its line (end " + std::to_string(end) + ")";
  }
  if (index[0] && index[1] && *index[0] > *index[1]) return "the end mark comes before the begin";
  // On one line the begin stands at or before the end, once both are on it
  // (not travelling in the open line's tail).
  if (index[0] && index[1] && *index[0] == *index[1] && b.blockBeginCol != kMarkInTail &&
      b.blockEndCol != kMarkInTail && b.blockBeginCol > b.blockEndCol &&
      !(editor.edit.lineOpen && b.blockBeginLine == editor.edit.curLine)) {
    return "the end mark comes before the begin on their line";
  }
  // Only one direction is checked: a complete block with reverseOn clear passes.
  if ((!b.blockBegun || !b.blockEnded) && b.reverseOn)
    return "the rendition is reverse without a block";
  return std::nullopt;
}

std::vector<std::string> ExpectedReverseCells(const Editor& editor) {
  const int textRows = editor.textRows();
  const int width = editor.textColumns();
  std::vector<std::string> rows(static_cast<std::size_t>(textRows),
                                std::string(static_cast<std::size_t>(width), '.'));
  const BlockMarks& b = editor.block;
  if (!b.blockBegun || !b.blockEnded) return rows;
  const TextSegment& text = editor.text;
  const EditState& e = editor.edit;
  // Steps back cursorRow - 1 records to the one shown on row 1: with the cursor on row 5, four
  // steps, or fewer if the chain begins sooner.
  Offset top = e.curLine;
  for (int n = 1; n < e.cursorRow && IsPrevRecord(text.prevLink(top)); ++n)
    top = text.prevLink(top);
  // Row 1 lies inside the block when the walk back from it meets the begin
  // line before an end line above it.
  bool inside = false;
  Offset walk = top;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    if (walk == b.blockEndLine && walk != top) break;
    if (walk == b.blockBeginLine) {
      inside = true;
      break;
    }
    const Offset prev = text.prevLink(walk);
    if (!IsPrevRecord(prev)) break;
    walk = prev;
  }
  Offset line = top;
  for (int row = 0; row < textRows; ++row) {
    if (line == b.blockBeginLine) inside = true;
    if (inside) {
      const int end = text.lineEnd(line) - line;
      const int from = line == b.blockBeginLine ? b.blockBeginCol : kTextStart;
      // The line end has no cell of its own, so an end mark standing on it reverses only up to the
      // last character.
      int to = end - 1;
      if (line == b.blockEndLine && b.blockEndCol < to) to = b.blockEndCol;
      // An empty line inside the block shows as one reversed cell in the first column, and only
      // while the view is not scrolled sideways.
      if (end == kTextStart) {
        if (e.hOffset == 1) rows[row][0] = '#';
      } else {
        for (int p = from; p <= to; ++p) {
          // With hOffset 1, offset 4 falls on screen column 1; with hOffset 31, offset 34 does,
          // and offset 33 gives 0 and is dropped.
          const int col = p - 2 - e.hOffset;
          if (col >= 1 && col <= width) rows[row][col - 1] = '#';
        }
      }
    }
    // Cleared only after the row is filled, since the end line still belongs to the block.
    if (line == b.blockEndLine) inside = false;
    const Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }
  return rows;
}

std::vector<std::string> ReverseCells(const Harness& h) {
  const int textRows = h.geometry().textRows();
  const int width = h.geometry().columns();
  std::vector<std::string> rows(static_cast<std::size_t>(textRows),
                                std::string(static_cast<std::size_t>(width), '.'));
  for (int row = 1; row <= textRows; ++row) {
    for (int col = 1; col <= width; ++col) {
      // Attr takes 1-based positions while the strings are 0-based. The attribute must equal
      // kAttrReverse exactly; a cell with another value stays '.'.
      if (h.Attr(row, col) == kAttrReverse) rows[row - 1][col - 1] = '#';
    }
  }
  return rows;
}

}  // namespace zek::testing
