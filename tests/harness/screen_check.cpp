#include "harness/screen_check.h"

#include <array>

#include "console/charsets.h"
#include "display/screen_image.h"
#include "harness/records.h"

namespace zek::testing {

namespace {

// Glyph codes of rows 1 to 22 as the records say they should be (blank 0).
std::vector<std::array<std::uint8_t, kTextCols>> ExpectedGlyphs(const Editor& editor) {
  const TextSegment& text = editor.text;
  const EditState& e = editor.edit;
  Offset line = e.curLine;
  for (int i = 1; i < e.cursorRow && IsPrevRecord(text.prevLink(line)); ++i)
    line = text.prevLink(line);
  std::vector<std::array<std::uint8_t, kTextCols>> rows(kTextRows);
  for (int row = 0; row < kTextRows; ++row) {
    rows[row].fill(0);
    std::string t = LineText(editor, line);
    for (std::size_t c = e.hOffset - 1u, col = 0; c < t.size() && col < kTextCols; ++c, ++col) {
      rows[row][col] = TextGlyph(static_cast<std::uint8_t>(t[c]));
    }
    Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }
  return rows;
}

std::string RowString(const std::array<std::uint8_t, kTextCols>& glyphs) {
  std::string out;
  for (std::uint8_t g : glyphs) out += GlyphUtf8(g);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Blank, space and unassigned positions all look alike.
bool LooksAlike(std::uint8_t a, std::uint8_t b) {
  return a == b || GlyphCodePoint(a).value_or(U' ') == GlyphCodePoint(b).value_or(U' ');
}

}  // namespace

std::vector<std::string> ExpectedTextRows(const Editor& editor) {
  std::vector<std::string> rows;
  for (const auto& glyphs : ExpectedGlyphs(editor)) rows.push_back(RowString(glyphs));
  return rows;
}

std::optional<std::string> TextAreaMismatch(const Editor& editor) {
  const auto expected = ExpectedGlyphs(editor);
  const Terminal& t = editor.console.terminal();
  for (int row = 0; row < kTextRows; ++row) {
    std::array<std::uint8_t, kTextCols> drawn{};
    bool same = true;
    for (int col = 0; col < kTextCols; ++col) {
      drawn[col] = t.At(row, col).glyph;
      if (!LooksAlike(drawn[col], expected[row][col])) same = false;
    }
    if (!same) {
      return "row " + std::to_string(row + 1) + ": drawn '" + RowString(drawn) + "', expected '" +
             RowString(expected[row]) + "'";
    }
  }
  return std::nullopt;
}

bool ScreenLinesInMemory(const Editor& editor) {
  const TextSegment& text = editor.text;
  const EditState& e = editor.edit;
  Offset line = e.curLine;
  for (int i = 1; i < e.cursorRow; ++i) {
    const Offset prev = text.prevLink(line);
    if (!IsPrevRecord(prev)) return prev == kNoPrev;
    line = prev;
  }
  if (text.prevLink(line) == kPrevPagedOut) return false;  // the top line may be a part
  for (int row = 1; row < kTextRows; ++row) {
    const Offset next = text.nextLink(line);
    if (next == kNoNext) return true;
    if (next == kNextPagedOut) return false;
    line = next;
  }
  return text.nextLink(line) != kNextPagedOut;
}

}  // namespace zek::testing
