/*
 * Turns editor state into plain strings and counts by walking the chain of records, from the first
 * record in memory or from the cursor's line, until a link no longer names a record. LineText puts
 * together an open line's pending edit; LineAt and Lines read the stored record alone, so they can
 * differ from CursorLine while a line is open. SetBlock is the one function here that changes the
 * editor.
 */
#include "harness/records.h"

#include "text/line_store.h"

namespace zek::testing {

Offset RecordOfLine(const Editor& editor, int n) {
  Offset line = FirstRecordInMemory(editor);
  // Line n lies n - 1 links on: n = 3 takes two steps, and 1 or less stays on the first record.
  for (int i = 1; i < n && IsNextRecord(editor.text.nextLink(line)); ++i) {
    line = editor.text.nextLink(line);
  }
  return line;
}

std::size_t RecordCount(const Editor& editor) {
  std::size_t count = 1;
  Offset line = FirstRecordInMemory(editor);
  // The step limit ends the walk even if damaged links form a ring, so a test gets a wrong count
  // instead of hanging.
  for (std::size_t n = 0; n < TextSegment::kSize && IsNextRecord(editor.text.nextLink(line)); ++n) {
    line = editor.text.nextLink(line);
    ++count;
  }
  return count;
}

std::string RecordText(const Editor& editor, Offset record) {
  const TextSegment& text = editor.text;
  std::string out;
  const Offset end = text.lineEnd(record);
  for (Offset p = static_cast<Offset>(record + kTextStart); p != end; ++p) {
    out += static_cast<char>(text.byte(p));
  }
  return out;
}

std::string LineText(const Editor& editor, Offset record) {
  const TextSegment& text = editor.text;
  const EditState& e = editor.edit;
  if (!e.lineOpen || record != e.curLine) return RecordText(editor, record);
  std::string out;
  for (Offset p = kTextStart; p < e.curCol; ++p) {
    out += static_cast<char>(text.byte(static_cast<Offset>(record + p)));
  }
  if (e.insertMode) {
    // In insert mode the text from the cursor on is in the line tail, up to its first record end,
    // line end mark or zero byte.
    for (std::uint8_t c : editor.lineTail.bytes) {
      if (c == kRecordEnd || c == kLineEndMark || c == 0) break;
      out += static_cast<char>(c);
    }
  } else {
    Offset p = static_cast<Offset>(record + e.curCol);
    for (std::size_t n = 0; n < TextSegment::kSize && !IsEndByte(text.byte(p)); ++n, ++p) {
      out += static_cast<char>(text.byte(p));
    }
  }
  return out;
}

std::string LineAt(const Editor& editor, int n) {
  return RecordText(editor, RecordOfLine(editor, n));
}

std::string CursorLine(const Editor& editor) { return LineText(editor, editor.edit.curLine); }

std::vector<std::string> Lines(const Editor& editor) {
  std::vector<std::string> out;
  Offset line = FirstRecordInMemory(editor);
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    out.push_back(RecordText(editor, line));
    const Offset next = editor.text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }
  return out;
}

LineNumber LineNumberFromChain(const Editor& editor) {
  LineNumber n = 1;
  Offset line = editor.edit.curLine;
  for (std::size_t steps = 0;
       steps < TextSegment::kSize && IsPrevRecord(editor.text.prevLink(line)); ++steps) {
    line = editor.text.prevLink(line);
    ++n;
  }
  return n;
}

void SetBlock(Editor& editor, int beginLine, int beginCol, int endLine, int endCol) {
  BlockMarks& b = editor.block;
  b.blockBeginLine = RecordOfLine(editor, beginLine);
  // Column 1 is stored as byte position 4.
  b.blockBeginCol = static_cast<Offset>(beginCol + 3);
  b.blockEndLine = RecordOfLine(editor, endLine);
  b.blockEndCol = static_cast<Offset>(endCol + 3);
  b.blockBegun = b.blockEnded = true;
}

}  // namespace zek::testing
