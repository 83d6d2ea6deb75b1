#include "app/screen_size.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/editor.h"
#include "console/attributes.h"
#include "console/charsets.h"
#include "console/control_strings.h"
#include "display/redisplay.h"
#include "display/screen_image.h"
#include "display/status_line.h"
#include "edit/open_line.h"

namespace zek {
namespace {

// The control string that gives new text the rendition `attr`.
std::string RenditionString(std::uint8_t attr) {
  std::string out = "\x1b[m";
  if (AttrBold(attr)) out += "\x1b[1m";
  if (AttrUnderline(attr)) out += "\x1b[4m";
  if (AttrBlink(attr)) out += "\x1b[5m";
  if (AttrReverse(attr)) out += "\x1b[7m";
  return out;
}

void BlankRow(Terminal& t, int row) {
  for (int col = 0; col < t.geometry().columns(); ++col) {
    t.SetGlyph(row, col, 0);
    t.SetAttr(row, col, kAttrNormal);
  }
}

}  // namespace

std::optional<ScreenGeometry> SizeAsked(const Platform& platform) {
  const std::optional<std::string> value = platform.Environment("ZEKSIZE");
  if (!value) return std::nullopt;
  return ParseScreenSize(*value);
}

ScreenGeometry ScreenForHost(const Screen& screen, int rows, int columns) {
  // The screen takes the host's whole size, the text area every column of
  // it; ZEKSIZE's size is kept on a larger host (shown at its top left).
  if (!screen.sizeAsked) return ScreenGeometry(columns, rows);
  return ScreenGeometry(std::min(columns, screen.sizeAsked->columns()),
                        std::min(rows, screen.sizeAsked->rows()));
}

void ShowAtSize(Editor& editor, ScreenGeometry geometry) {
  Console& c = editor.console;
  Terminal& t = c.terminal();
  const ScreenGeometry old = c.geometry();
  if (geometry == old) return;
  // What the old screen shows that moves: the status row (a prompt perhaps,
  // the cursor in it), and the saved cursor of an open message area.
  const int oldStatus = old.statusRow() - 1;
  const std::span<const Cell> statusCells = t.RowAt(oldStatus);
  const std::vector<Cell> status(statusCells.begin(), statusCells.end());
  const bool cursorOnStatus = t.cursorRow() == oldStatus;
  const int cursorRow = t.cursorRow();
  const int cursorCol = t.cursorCol();
  const int savedRow = t.savedCursorRow();
  const int savedCol = t.savedCursorCol();
  const std::uint8_t rendition = t.rendition();

  c.Resize(geometry);
  // The rows that were the rule and the status row, and the new ones, start
  // blank; then the rule and the status row on their new rows.
  for (int row = old.textRows(); row < geometry.rows(); ++row) BlankRow(t, row);
  for (int row = geometry.textRows(); row < old.textRows(); ++row) BlankRow(t, row);
  const int rule = geometry.ruleRow() - 1;
  BlankRow(t, rule);
  for (int col = 0; col < geometry.columns(); ++col)
    t.SetGlyph(rule, col, SpecialGraphicsGlyph('q'));
  const int statusRow = geometry.statusRow() - 1;
  BlankRow(t, statusRow);
  // On a screen of another width the file name and the insert indicator
  // take other cells: they are drawn anew below, the rest of the row kept.
  // A fixed screen that asks on the last row (the help) draws the status
  // itself when it goes; one that leaves the status standing below it (the
  // options dialog) does not, so its fields move now.
  const bool statusMoves = geometry.columns() != old.columns() &&
                           editor.rowMessageDrawn == nullptr &&
                           (!editor.textAreaCovered || !cursorOnStatus);
  const std::size_t kept = std::min<std::size_t>(
      status.size(),
      statusMoves ? kStatusFileColumn - 1 : static_cast<std::size_t>(geometry.columns()));
  for (std::size_t col = 0; col < kept; ++col) {
    t.SetGlyph(statusRow, static_cast<int>(col), status[col].glyph);
    t.SetAttr(statusRow, static_cast<int>(col), status[col].attr);
  }
  c.SetTextRegion();

  EditState& e = editor.edit;
  const int shownRow = e.cursorRow;
  // The cursor's line stays on the screen: on a shorter one it goes on the
  // last text row, the lines above it following.
  e.cursorRow = static_cast<std::uint16_t>(std::min<int>(e.cursorRow, geometry.textRows()));
  // A narrower screen may no longer show the cursor's column.
  FitViewToCursor(editor, editor);
  if (!editor.textAreaCovered) {
    if (e.lineOpen) CloseLine(editor, editor);
    c.ResetTextAttributes();
    Redisplay(editor, editor);
    // Replace asking about a match: the match stays emphasised.
    if (editor.matchEmphasized > 0) EmphasizeMatch(editor, editor, editor.matchEmphasized);
  }
  if (statusMoves) ShowStatus(editor, editor);
  // A message area saved the text's cursor on the row it no longer has, or
  // a fixed screen saved the prompt's on the old status row; drawing the
  // status saved a cursor of its own.
  const bool savedOnStatus = savedRow == oldStatus;
  const bool savedTextCursorMoved = savedRow == shownRow - 1 && shownRow != e.cursorRow;
  if (statusMoves && !savedOnStatus && !savedTextCursorMoved) {
    c.MoveCursor(std::min(savedRow + 1, geometry.rows()),
                 std::min(savedCol + 1, geometry.columns()));
    c.PutString(vt::kSaveCursor);
  } else if (savedOnStatus || savedTextCursorMoved) {
    c.MoveCursor(savedOnStatus ? geometry.statusRow() : e.cursorRow, savedCol + 1);
    c.PutString(vt::kSaveCursor);
  }
  if (cursorOnStatus) {
    c.PutString(RenditionString(rendition));
    c.MoveCursor(geometry.statusRow(), cursorCol + 1);
  } else if (!editor.textAreaCovered) {
    PlaceCursor(editor, editor);
  } else {
    // The fixed screen goes on writing in its rendition.
    if (statusMoves) c.PutString(RenditionString(rendition));
    c.MoveCursor(cursorRow + 1, cursorCol + 1);
  }
}

}  // namespace zek
