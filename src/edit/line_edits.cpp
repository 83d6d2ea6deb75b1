#include "edit/line_edits.h"

#include <algorithm>

#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "edit/open_line.h"
#include "edit/tab_edits.h"
#include "editor/editor.h"
#include "text/line_walker.h"
#include "text/paging.h"
#include "text/tab_layout.h"

namespace zek::edit {
namespace {

constexpr char kLineTooLong[] = "\x1b[1mWARNING:\x1b[0m This line is too long to edit.$";
constexpr char kLineFull[] = "\x1b[1mSORRY!\x1b[0m The line is full.$";

Offset At(Offset record, std::size_t col) { return static_cast<Offset>(record + col); }

}  // namespace

bool CursorLineEditable(Editor& editor) {
  if (!CurrentLineIsCut(editor)) return true;
  editor.console.Beep();
  ShowRowMessage(editor, kLineTooLong);
  return false;
}

void RefuseFullLine(Editor& editor) {
  editor.console.Beep();
  ShowRowMessage(editor, kLineFull);
}

std::vector<std::uint8_t> CurrentLineBytes(const Editor& editor) {
  const Offset line = editor.edit.curLine;
  const std::size_t length = editor.text.textLength(line);
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = editor.text.byte(At(line, kTextStart + i));
  return bytes;
}

std::optional<TabSpan> TabAt(const Editor& editor, Offset at) {
  if (at < kTextStart) return std::nullopt;
  const std::vector<std::uint8_t> bytes = CurrentLineBytes(editor);
  const auto run = TabRunAt(bytes, at - kTextStart);
  if (!run) return std::nullopt;
  return TabSpan{static_cast<Offset>(run->begin + kTextStart), static_cast<Offset>(run->length)};
}

void SpaceOutTab(Editor& editor, Offset at) {
  const auto tab = TabAt(editor, at);
  if (!tab) return;
  for (Offset i = 0; i < tab->length; ++i) {
    editor.text.setByte(At(editor.edit.curLine, tab->begin + i), ' ');
  }
}

void SqueezeLine(Editor& editor) {
  TextSegment& text = editor.text;
  const Offset record = editor.edit.curLine;
  Offset at = At(record, kTextStart);
  std::size_t n = 0;
  for (; n < TextSegment::kSize && text.byte(at) > kRecordEnd && text.byte(at) != kDeletionMark;
       ++n) {
    ++at;
  }
  if (text.byte(at) != kDeletionMark) return;
  Offset to = at;
  for (; n < TextSegment::kSize; ++n) {
    const std::uint8_t b = text.byte(at);
    ++at;
    if (b == kDeletionMark) continue;
    text.setByte(to++, b);
    if (b <= kRecordEnd) break;
  }
  // What the line gave up is dead space; zero, so that a record that is
  // the last one can grow into it again.
  for (; to != at; ++to) text.setByte(to, 0);
}

bool RemoveBytes(Editor& editor, Offset from, Offset count) {
  if (count == 0) return false;
  TextSegment& text = editor.text;
  EditState& e = editor.edit;
  BlockMarks& b = editor.block;
  RecordsChanged(editor);
  for (Offset i = 0; i < count; ++i) text.setByte(At(e.curLine, from + i), kDeletionMark);
  SqueezeLine(editor);
  auto follow = [&](Offset line, Offset& col) {
    if (line != e.curLine || col == kMarkInTail) return;
    if (col >= from + count) {
      col = static_cast<Offset>(col - count);
    } else if (col >= from) {
      col = from;
    }
  };
  follow(b.blockBeginLine, b.blockBeginCol);
  follow(b.blockEndLine, b.blockEndCol);
  // A tab after the gap has moved: its stop is worked out anew, in the
  // room the removed bytes left.
  return LayOutLineTabs(editor, count);
}

bool LayOutLineTabs(Editor& editor, std::size_t roomBehind) {
  if (LayOutCurrentLineTabs(editor, roomBehind)) return true;
  const std::vector<std::uint8_t> bytes = CurrentLineBytes(editor);
  const auto width = static_cast<std::size_t>(TabWidthInForce(editor));
  if (LayOutTabs(bytes, width) == bytes) return false;
  // Opened, the line stands last at the top, where closing may lay it out.
  if (!OpenLine(editor)) return false;
  editor.edit.lineOpen = true;
  CloseLine(editor);
  return true;
}

void RefillLastColumn(Editor& editor) {
  const EditState& e = editor.edit;
  const TextSegment& text = editor.text;
  // The position shown just right of screen column 80.
  const int beyond = e.hOffset + 83;
  if (beyond < e.curCol || beyond >= static_cast<int>(TextSegment::kSize)) return;
  for (int at = e.curCol; at <= beyond; ++at) {
    if (IsEndByte(text.byte(At(e.curLine, static_cast<std::size_t>(at))))) return;
  }
  Console& c = editor.console;
  c.PutString(vt::kSaveCursor);
  c.MoveCursor(e.cursorRow, 80);
  EchoTextByte(editor, text.byte(At(e.curLine, static_cast<std::size_t>(beyond))));
  c.PutString(vt::kRestoreCursor);
}

bool BringPreviousWhole(Editor& editor) {
  const TextSegment& text = editor.text;
  const Offset prev = text.prevLink(editor.edit.curLine);
  if (prev == kNoPrev) return true;
  // A whole line at the window's first seam stays as it is: bringing the
  // text before it in would only take the room the join needs.
  if (prev != kPrevPagedOut && !LineIsCut(editor, prev)) return true;
  LineWalker walk(editor, editor.edit.curLine);
  if (!walk.Prev() || !walk.BringWhole()) return false;
  return walk.inMemory() && walk.line() == text.prevLink(editor.edit.curLine);
}

bool BringNextWhole(Editor& editor) {
  const TextSegment& text = editor.text;
  const Offset next = text.nextLink(editor.edit.curLine);
  if (next == kNoNext) return true;
  // Likewise at the window's last seam.
  if (next != kNextPagedOut && !LineIsCut(editor, next)) return true;
  LineWalker walk(editor, editor.edit.curLine);
  if (!walk.Next() || !walk.BringWhole()) return false;
  return walk.inMemory() && walk.line() == text.nextLink(editor.edit.curLine);
}

std::size_t JoinSize(const Editor& editor, Offset first, Offset second) {
  const TextSegment& text = editor.text;
  return kTextStart + text.textLength(first) +
         static_cast<Offset>(text.recordEnd(second) - second - kTextStart) + 1u;
}

Offset JoinRecords(Editor& editor, Offset first, Offset second) {
  TextSegment& text = editor.text;
  EditState& e = editor.edit;
  RecordsChanged(editor);
  const Offset joined = e.bufTop;
  const Offset before = text.prevLink(first);
  const Offset after = text.nextLink(second);
  text.setPrevLink(joined, before);
  text.setNextLink(joined, after);
  Offset to = At(joined, kTextStart);
  const Offset firstEnd = text.lineEnd(first);
  for (Offset at = At(first, kTextStart); at != firstEnd; ++at) text.setByte(to++, text.byte(at));
  const Offset secondEnd = text.recordEnd(second);
  for (Offset at = At(second, kTextStart);; ++at) {
    text.setByte(to++, text.byte(at));
    if (at == secondEnd) break;
  }
  if (IsPrevRecord(before)) text.setNextLink(before, joined);
  if (IsNextRecord(after)) text.setPrevLink(after, joined);
  Relocation relocation(editor.positions);
  relocation.Moved(first, joined);
  relocation.Moved(second, joined, text.textLength(first));
  relocation.Commit(text);
  e.bufTop = to;
  return joined;
}

void ShowBlock(Editor& editor) {
  const BlockMarks& b = editor.block;
  if (b.blockBegun && b.blockEnded) HighlightBlock(editor);
}

void ClampMarks(Editor& editor) {
  BlockMarks& b = editor.block;
  const TextSegment& text = editor.text;
  auto clamp = [&](Offset line, Offset& col) {
    if (line == kNoMark || col == kMarkInTail) return;
    const auto end = static_cast<Offset>(text.lineEnd(line) - line);
    col = std::clamp(col, kTextStart, end);
  };
  clamp(b.blockBeginLine, b.blockBeginCol);
  clamp(b.blockEndLine, b.blockEndCol);
}

}  // namespace zek::edit
