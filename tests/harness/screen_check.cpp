#include "harness/screen_check.h"

#include "console/charsets.h"
#include "display/screen_image.h"

namespace zek::testing {

std::string LineText(const Editor& editor, Offset record) {
  const TextSegment& text = editor.text;
  const EditState& e = editor.edit;
  std::string out;
  if (e.lineOpen && record == e.curLine) {
    for (Offset p = kTextStart; p < e.curCol; ++p) {
      out += static_cast<char>(text.byte(static_cast<Offset>(record + p)));
    }
    if (e.insertMode) {
      for (std::uint8_t c : editor.lineTail.bytes) {
        if (c == kRecordEnd || c == kLineEndMark || c == 0) break;
        if (c == kBeginMarker || c == kEndMarker) continue;
        out += static_cast<char>(c);
      }
    } else {
      for (Offset p = e.curCol; !IsEndByte(text.byte(static_cast<Offset>(record + p))); ++p) {
        out += static_cast<char>(text.byte(static_cast<Offset>(record + p)));
      }
    }
    return out;
  }
  Offset end = text.lineEnd(record);
  for (Offset p = static_cast<Offset>(record + kTextStart); p != end; ++p) {
    out += static_cast<char>(text.byte(p));
  }
  return out;
}

std::vector<std::string> ExpectedTextRows(const Editor& editor) {
  const TextSegment& text = editor.text;
  const EditState& e = editor.edit;
  Offset line = e.curLine;
  for (int i = 1; i < e.cursorRow && IsPrevRecord(text.prevLink(line)); ++i) line = text.prevLink(line);
  std::vector<std::string> rows;
  bool more = true;
  for (int row = 0; row < kTextRows; ++row) {
    std::string shown;
    if (more) {
      std::string t = LineText(editor, line);
      for (std::size_t c = e.hOffset - 1; c < t.size() && c < e.hOffset - 1u + kTextCols; ++c) {
        shown += GlyphUtf8(TextGlyph(static_cast<std::uint8_t>(t[c])));
      }
      Offset next = text.nextLink(line);
      if (IsNextRecord(next)) {
        line = next;
      } else {
        more = false;
      }
    }
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    rows.push_back(shown);
  }
  return rows;
}

std::optional<std::string> TextAreaMismatch(const Editor& editor) {
  std::vector<std::string> expected = ExpectedTextRows(editor);
  const Terminal& t = editor.console.terminal();
  for (int row = 0; row < kTextRows; ++row) {
    std::string drawn = t.RowText(row);
    while (!drawn.empty() && drawn.back() == ' ') drawn.pop_back();
    if (drawn != expected[row]) {
      return "row " + std::to_string(row + 1) + ": drawn '" + drawn + "', expected '" +
             expected[row] + "'";
    }
  }
  return std::nullopt;
}

}  // namespace zek::testing
