/*
 * Reads a line's text out of its record and converts between record positions, columns and the
 * horizontal view. Positions count from kTextStart, offsets into the text from 0 and columns from
 * 1, so each conversion adds or takes off that difference. The functions that step by character
 * read the cursor's line through CursorLineText, since part of an open line may lie outside its
 * record.
 */
#include "display/line_view.h"

#include <string_view>

#include "display/screen_image.h"
#include "edit/tab_edits.h"
#include "text/columns.h"
#include "text/line_store.h"

namespace zek {
namespace {



std::size_t Width(const Document& document) {
  return static_cast<std::size_t>(TabWidthInForce(document));
}

}  // namespace

std::string LineTextBefore(const TextSegment& text, Offset record, Offset end) {
  std::string line;
  for (std::size_t p = kTextStart; p < end && p < TextSegment::kSize; ++p) {
    const std::uint8_t b = text.byte(static_cast<Offset>(record + p));
    if (IsEndByte(b)) break;
    line.push_back(static_cast<char>(b));
  }
  return line;
}

std::string LineText(const TextSegment& text, Offset record) {
  // The bound is only a ceiling; an end byte met earlier ends the text.
  return LineTextBefore(text, record, static_cast<Offset>(TextSegment::kSize - 1));
}

// In an open line the text after the cursor is in lineTail in insert mode, and otherwise still in
// the record from curCol on. A zero byte ends that part too.
std::string CursorLineText(const Document& document) {
  const EditState& e = document.edit;
  if (!e.lineOpen) return LineText(document.text, e.curLine);
  std::string line = LineTextBefore(document.text, e.curLine, e.curCol);
  if (e.insertMode) {
    for (const std::uint8_t b : document.lineTail.bytes) {
      if (IsEndByte(b) || b == 0) break;
      line.push_back(static_cast<char>(b));
    }
  } else {
    for (std::size_t p = e.curCol; p < TextSegment::kSize; ++p) {
      const std::uint8_t b = document.text.byte(static_cast<Offset>(e.curLine + p));
      if (IsEndByte(b) || b == 0) break;
      line.push_back(static_cast<char>(b));
    }
  }
  return line;
}

// With three ASCII characters on the line, position kTextStart + 5 is two past the end and gives
// column 3 + 2 + 1 = 6.
int ColumnAt(const Document& document, Offset record, Offset position) {
  // Only the bytes before the position decide its column.
  const std::string before = LineTextBefore(document.text, record, position);
  // A position past the line end (a record being filled) counts a column
  // a byte there.
  const std::size_t past =
      position > kTextStart + before.size() ? position - kTextStart - before.size() : 0;
  return static_cast<int>(
             ColumnOf(before, before.size(), Width(document), ByteModeOf(document.form)) + past) +
         1;
}

// A column below 1 counts as column 1.
Offset PositionAt(const Document& document, Offset record, int column) {
  const std::string line = LineText(document.text, record);
  const std::size_t at = OffsetAtColumn(line, column < 1 ? 0 : static_cast<std::size_t>(column - 1),
                                        Width(document), ByteModeOf(document.form));
  return static_cast<Offset>(kTextStart + at);
}

namespace {

// A record position as an offset into the line's text, and back.
std::size_t LineOffset(Offset position) {
  // A position before the text gives 0 rather than a negative difference turned into a huge
  // offset.
  return position > kTextStart ? static_cast<std::size_t>(position - kTextStart) : 0;
}
Offset RecordPosition(std::size_t offset) { return static_cast<Offset>(kTextStart + offset); }

}  // namespace

Offset NextCharPosition(const Document& document, Offset position) {
  const std::string line = CursorLineText(document);
  return RecordPosition(NextBoundary(line, LineOffset(position), ByteModeOf(document.form)));
}

Offset PrevCharPosition(const Document& document, Offset position) {
  const std::string line = CursorLineText(document);
  return RecordPosition(PrevBoundary(line, LineOffset(position), ByteModeOf(document.form)));
}

Offset CharStartPosition(const Document& document, Offset position) {
  const std::string line = CursorLineText(document);
  return RecordPosition(CharStart(line, LineOffset(position), ByteModeOf(document.form)));
}

int CursorColumn(const Document& document) {
  return ColumnAt(document, document.edit.curLine, document.edit.curCol);
}

int CursorScreenColumn(const Document& document) {
  return ScreenColumnOf(CursorColumn(document), document.edit.hOffset);
}

// The view shows columns h to h + width - 1. Leftward steps are taken only while h is above
// kViewStep, so h stays at least 1. The examples below take width 80 and h 1.
int ViewFor(int column, int hOffset, ViewRule rule, int width) {
  int h = hOffset;
  switch (rule) {
    // Column 80 stays in view; column 81 moves it one step.
    case ViewRule::kFollow:
      while (column < h && h > kViewStep) h -= kViewStep;
      while (column > h + width - 1) h += kViewStep;
      return h;
    // Ignores the current offset, so the view is the leftmost one that holds the column.
    case ViewRule::kFromStart:
      h = 1;
      while (column > h + width - 1) h += kViewStep;
      return h;
    // Keeps three columns free after the text: column 77 stays, 78 steps.
    case ViewRule::kEndOfText:
      h = 1;
      while (column + 3 > h + width - 1) h += kViewStep;
      return h;
    // Column 80 stays because it fits the unshifted view; once shifted, the column must lie left
    // of the view's last one.
    case ViewRule::kJoin:
      h = 1;
      while (column > width && column >= h + width - 1) h += kViewStep;
      return h;
    // Lets the column stand one past the right edge: 81 stays, 82 steps.
    case ViewRule::kFollowBeyond:
      while (column > h + width) h += kViewStep;
      while (column < h && h > kViewStep) h -= kViewStep;
      return h;
    case ViewRule::kBackOnly:
      while (column < h && h > kViewStep) h -= kViewStep;
      return h;
    // Moves one step at most, and only once the column is two past the edge, at 82; a typed space
    // waits until 83.
    case ViewRule::kTyped: return ScreenColumnOf(column, h) > width + 1 ? h + kViewStep : h;
    case ViewRule::kTypedSpace: return ScreenColumnOf(column, h) > width + 2 ? h + kViewStep : h;
  }
  return h;
}

// Column hOffset is screen column 1; a result below 1 lies left of the view.
int ScreenColumnOf(int column, int hOffset) { return column - hOffset + 1; }

int ColumnPastView(int hOffset, int width) { return hOffset + width; }

}  // namespace zek
