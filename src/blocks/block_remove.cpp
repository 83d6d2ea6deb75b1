// DO REMOVE: the block's lines leave the chain whole. Only two links change,
// whatever the block's size; its records stay behind as dead space for the
// next compaction.
#include "blocks/block_commands.h"
#include "blocks/block_lines.h"
#include "blocks/block_operations.h"
#include "console/control_strings.h"
#include "core/editor.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "text/line_store.h"
#include "text/line_walker.h"

namespace zek {
namespace {

// The block is the whole text: one empty line is left, as after erasing
// everything (the temporary files hold nothing of a text whose first and
// last lines are in memory).
void LeaveEmptyText(Editor& editor) {
  Console& c = editor.console;
  MakeEmptyText(editor);
  RecordsChanged(editor);
  c.PutString(vt::kNormal);
  c.MoveCursor(22, 80);
  c.PutString(vt::kEraseToCursor);
  c.MoveCursor(1, 1);
  UndefineBlock(editor);
}

// A block that covers every line in memory, with text outside on both sides,
// leaves the cursor no line: the line after it (or else the one before it)
// comes in first. False when neither could.
bool NeighbourInMemory(Editor& editor) {
  const TextSegment& text = editor.text;
  const BlockMarks& b = editor.block;
  if (IsPrevRecord(text.prevLink(b.blockBeginLine)) || IsNextRecord(text.nextLink(b.blockEndLine)))
    return true;
  if (text.nextLink(b.blockEndLine) == kNextPagedOut) {
    LineWalker walk(editor, b.blockEndLine);
    walk.Next();
  }
  if (!BlockDefined(editor)) return false;
  if (IsNextRecord(text.nextLink(b.blockEndLine))) return true;
  if (text.prevLink(b.blockBeginLine) == kPrevPagedOut) {
    LineWalker walk(editor, b.blockBeginLine);
    walk.Prev();
  }
  return BlockDefined(editor) && IsPrevRecord(text.prevLink(b.blockBeginLine));
}

// Rows above the cursor that have no line any more move the cursor up.
void FitCursorRow(Editor& editor) {
  EditState& e = editor.edit;
  LineWalker walk(editor, e.curLine);
  int steps = 0;
  while (steps < e.cursorRow - 1 && walk.Prev()) ++steps;
  if (!walk.atTextEnd()) return;
  e.cursorRow = static_cast<std::uint16_t>(1 + steps);
}

}  // namespace

void RemoveBlock(Editor& editor) {
  TextSegment& text = editor.text;
  EditState& e = editor.edit;
  CloseMessageArea(editor);
  const BlockMarks& b = editor.block;
  if (text.prevLink(b.blockBeginLine) == kNoPrev && text.nextLink(b.blockEndLine) == kNoNext) {
    LeaveEmptyText(editor);
    e.textChanged = true;
    return;
  }
  BlockLines lines = MeasureBlock(editor);
  if (lines.whole && lines.cursor == BlockLines::Cursor::kInside && !NeighbourInMemory(editor)) {
    // The warning of a block un-defined by making room has been shown.
    if (BlockDefined(editor)) editor.console.Beep();
    Redisplay(editor);
    PlaceCursor(editor);
    return;
  }
  lines = MeasureBlock(editor);
  if (!lines.whole) {
    editor.console.Beep();
    return;
  }
  const Offset prev = text.prevLink(b.blockBeginLine);
  const Offset next = text.nextLink(b.blockEndLine);

  switch (lines.cursor) {
    case BlockLines::Cursor::kInside: {
      const LineNumber beginNumber = e.lineNumber - static_cast<LineNumber>(lines.cursorIndex);
      const bool toPrev = IsPrevRecord(prev);
      e.curLine = toPrev ? prev : next;
      e.lineNumber = toPrev ? beginNumber - 1 : beginNumber;
      e.wantCol = 0;
      const Offset end = static_cast<Offset>(text.lineEnd(e.curLine) - e.curLine);
      if (end < e.curCol) {
        e.wantCol = e.curCol;
        e.curCol = end;
      }
      break;
    }
    case BlockLines::Cursor::kAfterBlock:
      e.lineNumber -= static_cast<LineNumber>(lines.count);
      break;
    case BlockLines::Cursor::kBeforeBlock: break;
  }
  if (IsNextRecord(next)) text.setPrevLink(next, prev);
  if (IsPrevRecord(prev)) text.setNextLink(prev, next);
  RecordsChanged(editor);
  e.textChanged = true;

  UndefineBlock(editor);
  FitCursorRow(editor);
  while (e.curCol - 3 < e.hOffset && e.hOffset > 1)
    e.hOffset = static_cast<std::uint16_t>(e.hOffset - 30);
  Redisplay(editor);
  PlaceCursor(editor);
}

}  // namespace zek
