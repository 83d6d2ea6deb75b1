#include "harness/text_builder.h"

#include "text/line_store.h"

namespace zek::testing {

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

std::vector<std::string> Lines(const Editor& editor) {
  std::vector<std::string> out;
  Offset line = FirstRecordInMemory(editor);
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    std::string s;
    Offset end = editor.text.lineEnd(line);
    for (Offset p = static_cast<Offset>(line + kTextStart); p != end; ++p) {
      s += static_cast<char>(editor.text.byte(p));
    }
    out.push_back(s);
    Offset next = editor.text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }
  return out;
}

}  // namespace zek::testing
