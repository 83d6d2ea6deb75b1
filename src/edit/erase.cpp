// F4, CTRL F4 and SHIFT F4: the text after the cursor, before it, or all of
// it erased, the temporary files that held it emptied with it.
#include "text/erase.h"

#include "console/control_strings.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "edit/erase.h"
#include "edit/line_edits.h"
#include "edit/open_line.h"
#include "text/document.h"
#include "text/file_form.h"
#include "text/kept_files.h"
#include "text/line_store.h"
#include "text/paging.h"

namespace zek {
namespace {

using namespace edit;

Offset At(Offset record, Offset col) { return static_cast<Offset>(record + col); }

// The block goes with the text; the screen's side of it is the command's.
void ForgetBlock(Document& document) {
  BlockMarks& marks = document.block;
  marks.blockBeginLine = marks.blockEndLine = kNoMark;
  marks.blockBegun = marks.blockEnded = false;
}

}  // namespace

void EraseTextToEnd(Document& document) {
  EditState& e = document.edit;
  TextSegment& text = document.text;
  CheckCapacity(document);
  e.textChanged = true;
  const Offset line = e.curLine;
  const std::uint8_t atCursor = text.byte(At(line, e.curCol));
  // What is erased begins after the character at the cursor.
  if (document.kept.keepWanted) {
    KeepErasedAfter(document, line,
                    atCursor == kRecordEnd ? e.curCol : static_cast<Offset>(e.curCol + 1));
  }
  text.setNextLink(line, kNoNext);
  // The character at the cursor stays; a line end as the empty last line
  // that follows it.
  const bool keepsLineEnd = atCursor == kLineEndMark;
  if (atCursor != kRecordEnd && !keepsLineEnd) {
    text.setByte(At(line, static_cast<Offset>(e.curCol + 1)), kRecordEnd);
  }
  EmptyAfterFile(document);
  ForgetBlock(document);
  RecordsChanged(document);
  CompactText(document);
  if (keepsLineEnd) {
    const Offset last = LinkHeaderAfterCurrent(document);
    text.setByte(At(last, kTextStart), kRecordEnd);
    e.bufTop = static_cast<Offset>(last + kTextStart + 1);
  }
}

void EraseToEnd(Document& document, Screen& screen) {
  if (document.edit.lineOpen) CloseLine(document, screen);
  EraseTextToEnd(document);
  UndefineBlock(document, screen);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

void EraseTextFromTop(Document& document) {
  EditState& e = document.edit;
  TextSegment& text = document.text;
  e.textChanged = true;
  if (document.kept.keepWanted) KeepErasedBefore(document, e.curLine, e.curCol);
  e.lineNumber = 1;
  EmptyBeforeFile(document);
  // The record begins anew just before the cursor: its links overwrite the
  // text on the left.
  const Offset next = text.nextLink(e.curLine);
  const auto first = static_cast<Offset>(e.curLine + e.curCol - kTextStart);
  text.setPrevLink(first, kNoPrev);
  text.setNextLink(first, next);
  e.curLine = first;
  e.curCol = kTextStart;
  e.cursorRow = 1;
  e.hOffset = 1;
  RecordsChanged(document);
  CompactText(document);
  // After the compaction: until then a record may start at offset 2, the
  // value of an unset mark, and the marks would move along with it.
  ForgetBlock(document);
}

void EraseFromTop(Document& document, Screen& screen) {
  if (document.edit.lineOpen) CloseLine(document, screen);
  EraseTextFromTop(document);
  UndefineBlock(document, screen);
  Redisplay(document, screen);
  screen.console.MoveCursor(1, 1);
}

void EraseTextAll(Document& document) {
  document.edit.textChanged = true;
  if (document.kept.keepWanted) KeepErasedWhole(document);
  EmptyTempFiles(document);
  MakeEmptyText(document);
  RecordsChanged(document);
  ForgetBlock(document);
}

void EraseAll(Document& document, Screen& screen) {
  Console& c = screen.console;
  if (document.edit.lineOpen) CloseLine(document, screen, CapacityCheck::kSkip);
  EraseTextAll(document);
  c.PutString(vt::kNormal);
  c.MoveCursor(screen.textRows(), screen.textColumns());
  c.PutString(vt::kEraseToCursor);
  c.MoveCursor(1, 1);
  UndefineBlock(document, screen);
}

}  // namespace zek
