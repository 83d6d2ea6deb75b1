#include "harness/screen_check.h"

#include <array>

#include "console/attributes.h"
#include "console/charsets.h"
#include "display/char_cells.h"
#include "display/redisplay.h"
#include "display/screen_image.h"
#include "harness/records.h"
#include "harness/temp_file_bytes.h"
#include "text/columns.h"

namespace zek::testing {

namespace {

using Row = std::vector<std::uint8_t>;

// The screen's top line, found from the cursor's as a redisplay finds it.
Offset TopLine(const Editor& editor) {
  const TextSegment& text = editor.text;
  Offset line = editor.edit.curLine;
  for (int i = 1; i < editor.edit.cursorRow && IsPrevRecord(text.prevLink(line)); ++i)
    line = text.prevLink(line);
  return line;
}

// The tab width the editor lays tabs out with.
std::size_t TabWidthOf(const Editor& editor) {
  return editor.settings.tabWidth.isSet()
             ? static_cast<std::size_t>(editor.settings.tabWidth.width())
             : 8;
}

// A line's bytes one per screen column: each tab repeated over the columns
// up to its stop, every other byte taking one.
std::string Columns(std::string_view text, std::size_t tabWidth) {
  std::string out;
  for (const char c : text) {
    const std::size_t count = c == '\t' ? tabWidth - out.size() % tabWidth : 1;
    out.append(count, c);
  }
  return out;
}

// The glyphs of a line's text shown from text column `hOffset` on a row
// `width` columns wide.
Row RowOf(std::string_view text, int hOffset, int width) {
  Row row(static_cast<std::size_t>(width), 0);
  for (std::size_t c = hOffset - 1u, col = 0; c < text.size() && col < row.size(); ++c, ++col) {
    row[col] = TextGlyph(static_cast<std::uint8_t>(text[c]));
  }
  return row;
}

// The glyphs of a line's stored bytes in the view from text column
// `hOffset`, character by character as the column module finds them.
Row RowOfCharacters(std::string_view text, const Editor& editor, int width) {
  Row row(static_cast<std::size_t>(width), 0);
  const ByteMode mode = ByteModeOf(editor.form);
  for (const VisibleChar& shown :
       VisibleChars(text, static_cast<std::size_t>(editor.edit.hOffset - 1), row.size(),
                    TabWidthOf(editor), mode)) {
    const std::uint8_t glyph = CellLook(text.substr(shown.offset, shown.length), mode).glyph;
    for (std::size_t i = 0; i < shown.columns && shown.viewColumn + i < row.size(); ++i) {
      row[shown.viewColumn + i] = glyph;
    }
  }
  return row;
}

// Glyph codes of rows 1 to 22 as the records say they should be (blank 0).
std::vector<Row> ExpectedGlyphs(const Editor& editor) {
  const TextSegment& text = editor.text;
  Offset line = TopLine(editor);
  const int textRows = editor.textRows();
  const int width = editor.textColumns();
  std::vector<Row> rows(static_cast<std::size_t>(textRows),
                        Row(static_cast<std::size_t>(width), 0));
  for (int row = 0; row < textRows; ++row) {
    rows[row] = RowOfCharacters(LineText(editor, line), editor, width);
    Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }
  return rows;
}

std::string RowString(const Row& glyphs) {
  std::string out;
  for (std::uint8_t g : glyphs) out += GlyphUtf8(g);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// How a glyph looks: blank, space and unassigned positions all alike.
char32_t Look(std::uint8_t glyph) { return GlyphCodePoint(glyph).value_or(U' '); }

bool SameLook(const Row& a, const Row& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t col = 0; col < a.size(); ++col) {
    if (a[col] != b[col] && Look(a[col]) != Look(b[col])) return false;
  }
  return true;
}

// Whether `drawn` shows `line` from some cut at or before `lastCut` (the
// line's text from byte cut on), at the view offset `hOffset`.
bool ShowsLineFromACut(const Row& drawn, std::string_view line, std::size_t lastCut, int hOffset) {
  std::u32string looks;
  for (char c : line) looks += Look(TextGlyph(static_cast<std::uint8_t>(c)));
  std::u32string shown;
  for (std::uint8_t g : drawn) shown += Look(g);
  while (!shown.empty() && shown.back() == U' ') shown.pop_back();
  // The drawn row begins at byte cut + hOffset - 1 of the line.
  const std::size_t first = hOffset - 1u;
  const std::size_t last = lastCut + first;
  auto restBlank = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < looks.size(); ++i) {
      if (looks[i] != U' ') return false;
    }
    return true;
  };
  if (shown.empty()) {
    for (std::size_t at = first; at <= last; ++at) {
      if (restBlank(at, at + drawn.size())) return true;
    }
    return false;
  }
  for (std::size_t at = looks.find(shown, first); at != std::u32string::npos && at <= last;
       at = looks.find(shown, at + 1)) {
    if (restBlank(at + shown.size(), at + drawn.size())) return true;
  }
  return false;
}

// The characters the rows from the top line show as themselves, per cell
// ("" for none, a second half too), as far as the lines are in memory:
// rows below them are not known here (nullopt).
std::vector<std::optional<std::vector<std::string>>> ExpectedClusters(const Editor& editor) {
  const TextSegment& text = editor.text;
  const auto width = static_cast<std::size_t>(editor.textColumns());
  const ByteMode mode = ByteModeOf(editor.form);
  std::vector<std::optional<std::vector<std::string>>> rows(
      static_cast<std::size_t>(editor.textRows()));
  Offset line = TopLine(editor);
  for (auto& row : rows) {
    const std::string bytes = LineText(editor, line);
    row.emplace(width);
    for (const VisibleChar& shown :
         VisibleChars(bytes, static_cast<std::size_t>(editor.edit.hOffset - 1), width,
                      TabWidthOf(editor), mode)) {
      CharacterText cluster;
      if (!shown.cutLeft && !shown.cutRight &&
          ShownAsText(std::string_view(bytes).substr(shown.offset, shown.length), mode, cluster)) {
        (*row)[shown.viewColumn] = std::string(cluster.utf8());
      }
    }
    const Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) break;
    line = next;
  }
  return rows;
}

// Whether the cells of a row hold the characters drawn as themselves that
// its line shows, and no others.
std::optional<std::string> ClusterMismatch(const Editor& editor, int row,
                                           const std::vector<std::string>& expected) {
  const Terminal& t = editor.console.terminal();
  for (std::size_t col = 0; col < expected.size(); ++col) {
    const Cell& cell = t.At(row, static_cast<int>(col));
    const std::string drawn(cell.holdsCluster() ? t.ClusterText(cell) : std::string_view());
    if (drawn != expected[col]) {
      return "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1) +
             ": drawn character '" + drawn + "', expected '" + expected[col] + "'";
    }
  }
  return std::nullopt;
}

std::string Difference(int row, const Row& drawn, const Row& expected) {
  return "row " + std::to_string(row + 1) + ": drawn '" + RowString(drawn) + "', expected '" +
         RowString(expected) + "'";
}

}  // namespace

std::vector<std::string> ExpectedTextRows(const Editor& editor) {
  std::vector<std::string> rows;
  for (const auto& glyphs : ExpectedGlyphs(editor)) rows.push_back(RowString(glyphs));
  return rows;
}

std::optional<std::string> TextAreaMismatch(Editor& editor) {
  const auto expected = ExpectedGlyphs(editor);
  const auto clusters = ExpectedClusters(editor);
  const Terminal& t = editor.console.terminal();
  const Offset top = TopLine(editor);
  for (int row = 0; row < editor.textRows(); ++row) {
    Row drawn(static_cast<std::size_t>(editor.textColumns()), 0);
    for (int col = 0; col < editor.textColumns(); ++col)
      drawn[static_cast<std::size_t>(col)] = t.At(row, col).glyph;
    if (SameLook(drawn, expected[row])) {
      if (!clusters[static_cast<std::size_t>(row)]) continue;
      if (auto mismatch = ClusterMismatch(editor, row, *clusters[static_cast<std::size_t>(row)]))
        return mismatch;
      continue;
    }
    if (row == 0 && editor.text.prevLink(top) == kPrevPagedOut) {
      const std::string beginning = BeforeFileLineBeginning(editor);
      const std::string line = Columns(beginning + LineText(editor, top), TabWidthOf(editor));
      if (ShowsLineFromACut(drawn, line, Columns(beginning, TabWidthOf(editor)).size(),
                            editor.edit.hOffset)) {
        continue;
      }
      return Difference(row, drawn, expected[row]) + " (the part after the seam) or its line '" +
             RowString(RowOf(line, editor.edit.hOffset, editor.textColumns())) +
             "' from a cut at or before byte " + std::to_string(beginning.size());
    }
    return Difference(row, drawn, expected[row]);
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
  for (int row = 1; row < editor.textRows(); ++row) {
    const Offset next = text.nextLink(line);
    if (next == kNoNext) return true;
    if (next == kNextPagedOut) return false;
    line = next;
  }
  return text.nextLink(line) != kNextPagedOut;
}

namespace {

// The text rows' cells as they stand.
std::vector<Cell> TextAreaCells(const Editor& editor) {
  std::vector<Cell> cells;
  const Terminal& t = editor.console.terminal();
  for (int row = 0; row < editor.textRows(); ++row) {
    for (const Cell& cell : t.RowAt(row)) cells.push_back(cell);
  }
  return cells;
}

// A text row's cells as '#' (reverse) and '.', up to its last reverse one.
std::string ReverseMarks(const std::vector<Cell>& cells, std::size_t row, std::size_t columns) {
  std::string marks;
  for (std::size_t col = 0; col < columns && row * columns + col < cells.size(); ++col)
    marks += AttrReverse(cells[row * columns + col].attr) ? '#' : '.';
  const std::size_t last = marks.find_last_of('#');
  marks.resize(last == std::string::npos ? 0 : last + 1);
  return marks;
}

}  // namespace

std::optional<std::string> FreshRedisplayMismatch(Editor& editor, FreshCompare compare) {
  if (editor.edit.lineOpen || !ScreenLinesInMemory(editor)) return std::nullopt;
  const std::vector<Cell> drawn = TextAreaCells(editor);
  Redisplay(editor, editor);
  PlaceCursor(editor, editor);
  const std::vector<Cell> fresh = TextAreaCells(editor);
  const auto columns = static_cast<std::size_t>(editor.textColumns());
  for (std::size_t i = 0; i < drawn.size() && i < fresh.size(); ++i) {
    const bool glyphDiffers =
        drawn[i].glyph != fresh[i].glyph && Look(drawn[i].glyph) != Look(fresh[i].glyph);
    const bool renditionDiffers =
        compare == FreshCompare::kGlyphsAndRenditions && drawn[i].attr != fresh[i].attr;
    if (glyphDiffers || renditionDiffers) {
      return "row " + std::to_string(i / columns + 1) + ", column " +
             std::to_string(i % columns + 1) +
             (glyphDiffers ? std::string()
                           : ": the rendition " + std::to_string(drawn[i].attr) + " (fresh " +
                                 std::to_string(fresh[i].attr) + ")") +
             " differs from a fresh redisplay; reverse cells drawn '" +
             ReverseMarks(drawn, i / columns, columns) + "', fresh '" +
             ReverseMarks(fresh, i / columns, columns) + "'";
    }
  }
  return std::nullopt;
}

}  // namespace zek::testing
