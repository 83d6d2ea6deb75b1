#include "display/redisplay.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "console/attributes.h"
#include "console/control_strings.h"
#include "display/char_cells.h"
#include "display/line_view.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "edit/tab_edits.h"
#include "text/columns.h"
#include "text/document.h"
#include "text/line_store.h"
#include "text/line_walker.h"
#include "text/text_reader.h"

namespace zek {
namespace {

// Where the layout starts: the line on row 1 and its row index. Walks back
// from the cursor's line in memory only. When the text begins above row 1,
// the first line goes on row 1; when the window begins there (the lines
// above could not stay in memory), the rows above it stay empty.
struct LayoutStart {
  Offset line;
  int row;
};

LayoutStart FindLayoutStart(const Document& document) {
  const TextSegment& text = document.text;
  Offset top = document.edit.curLine;
  int steps = 0;
  const int wanted = document.edit.cursorRow - 1;
  for (; steps < wanted; ++steps) {
    const Offset prev = text.prevLink(top);
    if (prev == kNoPrev) return {top, 0};
    if (!IsPrevRecord(prev)) return {top, wanted - steps};
    top = prev;
  }
  return {top, 0};
}

// A character drawn as itself (char_cells.h) in a row of the image.
struct RowText {
  int row;
  int col;
  int width;
  CharacterText text;
};
using RowTexts = std::vector<RowText>;

// One row from a line's text bytes: text column hOffset in screen column
// 1, up to the line end or the row's cells. A tab shows as blanks to its stop.
// The characters shown as themselves go to `texts`, over the glyphs.
void LayOutRow(std::span<std::uint8_t> row, std::span<const std::uint8_t> line, int hOffset,
               std::size_t tabWidth, ByteMode mode, int rowNumber, RowTexts& texts) {
  const std::string_view text(reinterpret_cast<const char*>(line.data()), line.size());
  for (const VisibleChar& shown :
       VisibleChars(text, static_cast<std::size_t>(hOffset - 1), row.size(), tabWidth, mode)) {
    const std::string_view character = text.substr(shown.offset, shown.length);
    RowText drawn{
        rowNumber, static_cast<int>(shown.viewColumn), static_cast<int>(shown.columns), {}};
    if (!shown.cutLeft && !shown.cutRight && ShownAsText(character, mode, drawn.text)) {
      texts.push_back(drawn);
    }
    const std::uint8_t glyph = CellLook(character, mode).glyph;
    for (std::size_t i = 0; i < shown.columns && shown.viewColumn + i < row.size(); ++i) {
      row[shown.viewColumn + i] = glyph;
    }
  }
}

// Puts the characters drawn as themselves on the screen, once their rows'
// glyphs are written.
void DrawTexts(Terminal& t, const RowTexts& texts) {
  for (const RowText& drawn : texts)
    t.SetText(drawn.row, drawn.col, drawn.text.utf8(), drawn.width);
}

std::span<const std::uint8_t> Bytes(const std::string& line) {
  return {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()};
}

// What the layout from memory could not draw: rows above the window's
// start, and the rows from `belowRow` on, below its end (the image's row
// count when none).
struct Layout {
  bool rowsAboveEmpty = false;
  int belowRow = 0;
  // The row of the window's last line when the window ends inside it: only
  // its beginning is in memory, the rest in the after file.
  int cutRow = -1;
};

// Lays the rows out from memory.
Layout LayOut(const Document& document, ScreenImage& image, RowTexts& texts) {
  for (auto& row : image) std::fill(row.begin(), row.end(), std::uint8_t{0});
  const TextSegment& text = document.text;
  const int h = document.edit.hOffset;
  const int rows = static_cast<int>(image.size());
  const auto tabWidth = static_cast<std::size_t>(TabWidthInForce(document));
  const LayoutStart start = FindLayoutStart(document);
  Layout layout{start.row > 0, rows};
  Offset line = start.line;
  for (int row = start.row; row < rows; ++row) {
    LayOutRow(image[static_cast<std::size_t>(row)], Bytes(LineText(text, line)), h, tabWidth,
              ByteModeOf(document.form), row, texts);
    // Nothing more in memory: the rows below stay empty.
    const Offset next = text.nextLink(line);
    if (!IsNextRecord(next)) {
      if (next == kNextPagedOut) layout.belowRow = row + 1;
      if (next == kNextPagedOut && !text.hasLineEndMark(line)) layout.cutRow = row;
      break;
    }
    line = next;
  }
  return layout;
}

// The rows below the window's end (a line longer than the window holds ends
// it) are drawn from the after file, and so is the rest of a line the
// window's end cuts, on the row its beginning was laid out on. True when
// some rows stay empty: the text ends above them, or could not be read as
// far.
bool LayOutBelowWindow(Document& document, ScreenImage& image, const Layout& layout,
                       RowTexts& texts) {
  const int fromRow = layout.belowRow;
  const int textRows = static_cast<int>(image.size());
  if (fromRow >= textRows && layout.cutRow < 0) return false;
  const int h = document.edit.hOffset;
  const auto tabWidth = static_cast<std::size_t>(TabWidthInForce(document));
  const auto rows = static_cast<std::size_t>(std::max(textRows - fromRow, 0));
  // Bytes enough for the view's columns: a column takes at most a UTF-8
  // character's four bytes, and a few more for the marks drawn on it.
  constexpr std::size_t kBytesPerColumn = 8;
  const auto width = (static_cast<std::size_t>(h - 1) + image.front().size()) * kBytesPerColumn;
  std::vector<std::uint8_t> rest;
  const auto lines =
      PeekLinesAfterWindow(document, rows, width, layout.cutRow >= 0 ? &rest : nullptr);
  if (layout.cutRow >= 0) {
    // The part in memory, then its rest: the line as the file has it.
    const TextSegment& text = document.text;
    const Offset last = LastRecordInMemory(document);
    std::vector<std::uint8_t> whole;
    for (Offset at = static_cast<Offset>(last + kTextStart);
         whole.size() < width && !IsEndByte(text.byte(at)) && text.byte(at) != 0; ++at) {
      whole.push_back(text.byte(at));
    }
    whole.insert(whole.end(), rest.begin(), rest.end());
    ImageRow& cut = image[static_cast<std::size_t>(layout.cutRow)];
    std::fill(cut.begin(), cut.end(), std::uint8_t{0});
    // The row is laid out anew: what the part in memory put there goes.
    std::erase_if(texts, [&](const RowText& drawn) { return drawn.row == layout.cutRow; });
    LayOutRow(image[static_cast<std::size_t>(layout.cutRow)], whole, h, tabWidth,
              ByteModeOf(document.form), layout.cutRow, texts);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    LayOutRow(image[static_cast<std::size_t>(fromRow) + i], lines[i], h, tabWidth,
              ByteModeOf(document.form), fromRow + static_cast<int>(i), texts);
  }
  return lines.size() < rows;
}

}  // namespace

// Brings the screen's lines in: those above the cursor up to row 1, then
// those from row 1 down to the last text row. Each direction is walked once, so this
// ends whatever the lines: when they add up to more than the window holds,
// bringing in the lower ones moves the upper ones out (the top line is
// seen to leave memory), and the walk stops there; the screen then shows
// what memory holds.
void BringScreenIn(Document& document, int textRows) {
  const EditState& e = document.edit;
  LineWalker top(document, e.curLine);
  for (int row = e.cursorRow; row > 1 && top.Prev(); --row) {
  }
  LineWalker down(document, top.line());
  for (int row = 1; row < textRows && top.inMemory() && down.Next(); ++row) {
  }
}

void Redisplay(Document& document, Screen& screen) {
  const int textRows = screen.textRows();
  BringScreenIn(document, textRows);
  const int columns = screen.textColumns();
  ScreenImage image(static_cast<std::size_t>(textRows),
                    ImageRow(static_cast<std::size_t>(columns)));
  RowTexts texts;
  const Layout layout = LayOut(document, image, texts);
  const bool rowsBelowEmpty = LayOutBelowWindow(document, image, layout, texts);
  screen.screenShort = layout.rowsAboveEmpty || rowsBelowEmpty;
  screen.textAreaCovered = false;
  screen.pageInsWhenShown = document.pageIns;
  Terminal& t = screen.console.terminal();
  for (int row = 0; row < textRows; ++row) {
    const ImageRow& cells = image[static_cast<std::size_t>(row)];
    for (int col = 0; col < columns; ++col)
      t.SetGlyph(row, col, cells[static_cast<std::size_t>(col)]);
  }
  DrawTexts(t, texts);
  HighlightBlock(document, screen);
}

void RedisplayCursorRow(Document& document, Screen& screen) {
  const EditState& e = document.edit;
  const int row = e.cursorRow - 1;
  if (row < 0 || row >= screen.textRows()) return;
  const int columns = screen.textColumns();
  ImageRow glyphs(static_cast<std::size_t>(columns));
  RowTexts texts;
  LayOutRow(glyphs, Bytes(CursorLineText(document)), e.hOffset,
            static_cast<std::size_t>(TabWidthInForce(document)), ByteModeOf(document.form), row,
            texts);
  Terminal& t = screen.console.terminal();
  for (int col = 0; col < columns; ++col)
    t.SetGlyph(row, col, glyphs[static_cast<std::size_t>(col)]);
  DrawTexts(t, texts);
  HighlightBlock(document, screen);
}

void PlaceCursor(Document& document, Screen& screen) {
  screen.console.MoveCursor(document.edit.cursorRow, CursorScreenColumn(document));
}

bool FitViewToCursor(Document& document, const Screen& screen) {
  EditState& e = document.edit;
  const int h = ViewFor(CursorColumn(document), e.hOffset, ViewRule::kFollow, screen.textColumns());
  const bool moved = h != e.hOffset;
  e.hOffset = static_cast<std::uint16_t>(h);
  return moved;
}

void SetBlockRendition(Document& document, Screen& screen, bool reverse) {
  document.block.reverseOn = reverse;
  screen.console.PutString(reverse ? vt::kReverse : vt::kNormal);
}

void MarkEmptyBlockLine(Document& document, Screen& screen) {
  if (!document.block.reverseOn) return;
  std::uint8_t first = document.text.byte(static_cast<Offset>(document.edit.curLine + kTextStart));
  if (first != kLineEndMark && first != kRecordEnd) return;
  // The cell is column 1 of an unscrolled view, as the highlight has it. A
  // row the highlight has marked already keeps its one cell: in insert mode
  // the space would push that cell right and show two.
  const EditState& e = document.edit;
  const Terminal& t = screen.console.terminal();
  if (e.hOffset != 1 || AttrReverse(t.At(e.cursorRow - 1, 0).attr)) return;
  screen.console.PutChar(' ');
  screen.console.PutChar(vt::kBackspace);
}

}  // namespace zek
