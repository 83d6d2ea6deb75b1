/*
 * Makes line lists for tests and writes them straight into an editor's text segment as linked
 * records. The list functions touch no editor. SetLines replaces the text and resets the editing
 * state to the first line; ShowText builds on it, moving that state to the wanted cursor before it
 * draws.
 */
#include "harness/text_builder.h"

#include "display/redisplay.h"
#include "harness/records.h"
#include "text/line_store.h"

namespace zek::testing {

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

std::string Letters(std::size_t length) {
  std::string s;
  for (std::size_t i = 0; i < length; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

std::vector<std::string> Filled(std::size_t count, std::size_t length, std::size_t from) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) {
    out.emplace_back(length, static_cast<char>('a' + (from + i) % 26));
  }
  return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void SetLines(Editor& editor, const std::vector<std::string>& lines) {
  TextSegment& text = editor.text;
  text.Clear();
  Offset at = 0;
  Offset prev = kNoPrev;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Offset record = at;
    text.setPrevLink(record, prev);
    at = static_cast<Offset>(record + kTextStart);
    for (char c : lines[i]) text.setByte(at++, static_cast<std::uint8_t>(c));
    if (i + 1 < lines.size()) text.setByte(at++, kLineEndMark);
    text.setByte(at++, kRecordEnd);
    // `at` is now past the end byte, which is where the next record begins. For "ab" and "c" the
    // second starts at kTextStart + 4: two letters, the line end mark and the record end.
    text.setNextLink(record, i + 1 < lines.size() ? at : kNoNext);
    prev = record;
  }
  EditState& e = editor.edit;
  e.bufTop = at;
  e.curLine = 0;
  e.curCol = kTextStart;
  e.cursorRow = 1;
  e.hOffset = 1;
  e.lineNumber = 1;
  e.wantCol = 0;
  e.lineOpen = false;
  e.nothingLoaded = false;
}

void ShowText(Editor& editor, const std::vector<std::string>& lines, TextCursor at) {
  // This resets the cursor fields, so it must come before they are set, and RecordOfLine needs the
  // records.
  SetLines(editor, lines);
  EditState& e = editor.edit;
  e.curLine = RecordOfLine(editor, at.line);
  e.lineNumber = static_cast<std::uint16_t>(at.line);
  // Column 1 is stored as 4.
  e.curCol = static_cast<Offset>(at.col + 3);
  e.cursorRow = static_cast<std::uint16_t>(at.row);
  e.hOffset = static_cast<std::uint16_t>(at.hOffset);
  Redisplay(editor, editor);
  PlaceCursor(editor, editor);
}

}  // namespace zek::testing
