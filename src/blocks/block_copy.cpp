// DO INSERT HERE: the block copied into new records at the top of the used
// area, spliced in where the cursor's line was. The room is made first, so
// that nothing moves while the copy is built.
#include <algorithm>

#include "blocks/block_commands.h"
#include "blocks/block_lines.h"
#include "blocks/block_operations.h"
#include "core/editor.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "edit/open_line.h"

namespace zek {
namespace {

constexpr Offset kHeader = 4;

Offset At(Offset record, Offset col) { return static_cast<Offset>(record + col); }

// Bytes the copy takes at the top: the cursor's line split around the
// block, and every block line as a record of its own with its line end (a
// byte more than it may need where the file's last line gains one).
std::size_t CopySize(const Editor& editor, const BlockLines& lines) {
  const TextSegment& text = editor.text;
  const Offset cur = editor.edit.curLine;
  std::size_t size = kHeader + (text.recordEnd(cur) - cur) + 1u;
  Offset line = editor.block.blockBeginLine;
  for (std::size_t n = 0; n < lines.count; ++n) {
    size += kHeader + (text.recordEnd(line) - line) + 2u;
    line = text.nextLink(line);
  }
  return size;
}

// Writes records at bufTop, one after another, each linked to the one before.
class RecordBuilder {
 public:
  RecordBuilder(TextSegment& text, Offset at, Offset prevLink)
      : text_(text), record_(at), out_(static_cast<Offset>(at + kHeader)) {
    text_.setPrevLink(record_, prevLink);
  }
  void Put(std::uint8_t byte) {
    text_.setByte(out_, byte);
    out_ = static_cast<Offset>(out_ + 1);
  }
  // The line end has been stored: the next record starts right after it.
  void NextRecord() {
    const Offset fresh = out_;
    text_.setNextLink(record_, fresh);
    text_.setPrevLink(fresh, record_);
    record_ = fresh;
    out_ = static_cast<Offset>(fresh + kHeader);
    ++breaks_;
  }
  Offset record() const { return record_; }
  Offset column() const { return static_cast<Offset>(out_ - record_); }
  Offset end() const { return out_; }
  LineNumber breaks() const { return breaks_; }

 private:
  TextSegment& text_;
  Offset record_;
  Offset out_;
  LineNumber breaks_ = 0;
};

// The block's text from column 1 of its first line to its last byte. A block
// that ends with a whole line ends the record there (the file's last line
// gains a line end); one that ends inside a line leaves the record open.
void CopyBlockText(const Editor& editor, const BlockLines& lines, RecordBuilder& out) {
  const TextSegment& text = editor.text;
  const BlockMarks& b = editor.block;
  Offset line = b.blockBeginLine;
  for (std::size_t n = 0; n < lines.count; ++n) {
    const Offset end = static_cast<Offset>(text.lineEnd(line) - line);
    const bool last = line == b.blockEndLine;
    const Offset stop = last ? std::min(b.blockEndCol, end) : end;
    for (Offset col = kTextStart; col < stop; ++col) out.Put(text.byte(At(line, col)));
    if (stop < end) {
      out.Put(text.byte(At(line, stop)));
      return;
    }
    out.Put(kLineEndMark);
    out.Put(kRecordEnd);
    out.NextRecord();
    line = text.nextLink(line);
  }
}

}  // namespace

void CopyBlock(Editor& editor) {
  CloseMessageArea(editor);
  BlockLines lines = MeasureBlock(editor);
  if (!lines.whole) {
    editor.console.Beep();
    return;
  }
  if (!EnsureRoomAtTop(editor, CopySize(editor, lines)) || !BlockDefined(editor)) {
    // Making room that took a marked line out has said so and un-defined
    // the block; a block that fits nowhere is refused.
    if (BlockDefined(editor)) editor.console.Beep();
    Redisplay(editor);
    PlaceCursor(editor);
    return;
  }
  lines = MeasureBlock(editor);  // records moved while room was made

  TextSegment& text = editor.text;
  EditState& e = editor.edit;
  const Offset cur = e.curLine;
  RecordBuilder out(text, e.bufTop, text.prevLink(cur));
  for (Offset col = kTextStart; col < e.curCol; ++col) out.Put(text.byte(At(cur, col)));
  CopyBlockText(editor, lines, out);
  const Offset restAt = out.column();
  const std::size_t rest = static_cast<Offset>(text.recordEnd(cur) - cur) + 1u - e.curCol;
  for (std::size_t n = 0; n < rest; ++n) {
    out.Put(text.byte(At(cur, static_cast<Offset>(e.curCol + n))));
  }

  // Spliced in where the cursor's record was, which is dead space now.
  const Offset first = static_cast<Offset>(e.bufTop);
  const Offset prev = text.prevLink(cur);
  const Offset next = text.nextLink(cur);
  text.setNextLink(out.record(), next);
  if (IsPrevRecord(prev)) text.setNextLink(prev, first);
  if (IsNextRecord(next)) text.setPrevLink(next, out.record());
  e.curLine = out.record();
  e.curCol = restAt;
  e.bufTop = out.end();
  e.lineNumber += out.breaks();
  e.textChanged = true;
  RecordsChanged(editor);

  while (e.curCol > e.hOffset + 83) e.hOffset = static_cast<std::uint16_t>(e.hOffset + 30);
  while (e.curCol - 3 < e.hOffset && e.hOffset > 1)
    e.hOffset = static_cast<std::uint16_t>(e.hOffset - 30);
  // The cursor's old line was a line of the block, which has no record now.
  if (lines.cursor == BlockLines::Cursor::kInside) UndefineBlock(editor);
  CheckCapacity(editor);
  Redisplay(editor);
  PlaceCursor(editor);
}

}  // namespace zek
