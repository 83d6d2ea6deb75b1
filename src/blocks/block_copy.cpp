// DO INSERT HERE: the block copied into new records at the top of the used
// area, spliced in where the cursor's line was. The new lines are put
// together first and the room made for them, so that nothing moves while
// they are written.
#include "blocks/block_copy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "blocks/block_commands.h"
#include "blocks/block_lines.h"
#include "display/line_view.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "edit/open_line.h"
#include "text/document.h"
#include "text/paging.h"
#include "text/stored_chars.h"

namespace zek {
namespace {

constexpr Offset kHeader = 4;

Offset At(Offset record, Offset col) { return static_cast<Offset>(record + col); }

// The new lines: each one's text and end bytes, without its links.
struct NewLines {
  std::vector<std::vector<std::uint8_t>> records{1};
  // Where the rest of the cursor's line begins in the last record.
  std::size_t restAt = 0;

  void Put(std::uint8_t byte) { records.back().push_back(byte); }
  void EndLine() {
    Put(kLineEndMark);
    Put(kRecordEnd);
    records.emplace_back();
  }
};

// The block's text from column 1 of its first line to its last character. A
// block that ends with a whole line ends the record there (the file's last
// line gains a line end); one that ends inside a line leaves the record open.
void CopyBlockText(const Document& document, const BlockLines& lines, NewLines& out) {
  const TextSegment& text = document.text;
  const BlockMarks& b = document.block;
  Offset line = b.blockBeginLine;
  for (std::size_t n = 0; n < lines.count; ++n) {
    const Offset end = static_cast<Offset>(text.lineEnd(line) - line);
    const bool endsInside = line == b.blockEndLine && b.blockEndCol < end;
    const Offset stop = endsInside ? BlockStopInsideEndLine(document) : end;
    for (Offset col = kTextStart; col < stop; ++col) out.Put(text.byte(At(line, col)));
    if (endsInside) return;
    out.EndLine();
    line = text.nextLink(line);
  }
}

// The cursor's line before the cursor, the block, and the rest of the line.
NewLines GatherCopy(const Document& document, const BlockLines& lines) {
  const TextSegment& text = document.text;
  const EditState& e = document.edit;
  NewLines out;
  for (Offset col = kTextStart; col < e.curCol; ++col) out.Put(text.byte(At(e.curLine, col)));
  CopyBlockText(document, lines, out);
  out.restAt = out.records.back().size();
  const std::size_t rest =
      static_cast<Offset>(text.recordEnd(e.curLine) - e.curLine) + 1u - e.curCol;
  for (std::size_t n = 0; n < rest; ++n) {
    out.Put(text.byte(At(e.curLine, static_cast<Offset>(e.curCol + n))));
  }
  return out;
}

std::size_t Size(const NewLines& lines) {
  std::size_t size = 0;
  for (const auto& record : lines.records) size += kHeader + record.size();
  return size;
}

}  // namespace

void CopyBlock(Document& document, Screen& screen) {
  CloseMessageArea(document, screen);
  BlockLines lines = MeasureBlock(document);
  // A line longer than the window holds is not edited: only a part of it
  // is in memory.
  if (!lines.whole || CurrentLineIsCut(document)) {
    screen.console.Beep();
    return;
  }
  NewLines copy = GatherCopy(document, lines);
  if (!EnsureRoomAtTop(document, Size(copy)) || !BlockDefined(document)) {
    // Making room that took a marked line out has said so and un-defined
    // the block; a block that fits nowhere is refused.
    if (BlockDefined(document)) screen.console.Beep();
    Redisplay(document, screen);
    PlaceCursor(document, screen);
    return;
  }
  // The cursor's old line was a line of the block, which has no record now.
  const bool cursorInBlock = lines.cursor == BlockLines::Cursor::kInside;

  TextSegment& text = document.text;
  EditState& e = document.edit;
  const Offset prev = text.prevLink(e.curLine);
  const Offset next = text.nextLink(e.curLine);
  const Offset first = e.bufTop;
  Offset record = first;
  Offset before = prev;
  for (const auto& bytes : copy.records) {
    text.setPrevLink(record, before);
    if (IsPrevRecord(before)) text.setNextLink(before, record);
    Offset at = At(record, kHeader);
    for (std::uint8_t b : bytes) {
      text.setByte(at, b);
      at = static_cast<Offset>(at + 1);
    }
    before = record;
    record = at;
  }
  // Spliced in where the cursor's record was, which is dead space now.
  text.setNextLink(before, next);
  if (IsNextRecord(next)) text.setPrevLink(next, before);
  e.curLine = before;
  // The rest of the line may begin with what joins the copy's last
  // character (a combining mark, the second half of a flag): the cursor goes
  // on to the end of that character, as after a replacement.
  const std::string joined = LineText(text, before);
  const ByteMode mode = TextByteMode(document);
  const std::size_t rest = IsStoredBoundary(joined, copy.restAt, mode)
                               ? copy.restAt
                               : NextStoredBoundary(joined, copy.restAt, mode);
  e.curCol = static_cast<Offset>(kHeader + rest);
  e.bufTop = record;
  e.lineNumber += static_cast<LineNumber>(copy.records.size() - 1);
  e.textChanged = true;
  RecordsChanged(document);

  e.hOffset = static_cast<std::uint16_t>(
      ViewFor(CursorColumn(document), e.hOffset, ViewRule::kFollowBeyond, screen.textColumns()));
  if (cursorInBlock) UndefineBlock(document, screen);
  CheckCapacity(document);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

}  // namespace zek
