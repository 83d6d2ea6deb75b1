#pragma once
// The status row (row 24 at 80 x 24, the last row at any size): the line and column display, the
// file name, the insert indicator, the yes/no question and the message-and-wait screen.
#include <cstddef>
#include <string>
#include <string_view>

#include "console/screen_geometry.h"

namespace zek {

struct Document;
struct Screen;

void ClearMessageRow(Screen& screen);
void ShowStatus(Document& document, Screen& screen);
// The status row's fields right of the line and column display: "File: " at
// column 39, the name from column 45, the insert indicator in the row's last
// ten cells (column 70 of 80). The name takes the room between, so a wider
// screen shows more of it (25 cells at 80 columns).
inline constexpr int kStatusFileColumn = 39;
inline constexpr int kStatusNameColumn = kStatusFileColumn + 6;
inline constexpr int kInsertIndicatorCells = 10;
constexpr int InsertIndicatorColumn(int columns) { return columns - kInsertIndicatorCells; }
constexpr std::size_t StatusNameCells(int columns) {
  return static_cast<std::size_t>(InsertIndicatorColumn(columns) - kStatusNameColumn);
}
// A file name as row 24 shows it in `cells` cells: displayable, and when
// longer, "..." and the name's end (the end tells files apart), so what
// follows it on the row is never written over.
std::string NameInCells(std::string_view name, std::size_t cells);
// The line and column display from column 2: "Line:", the line number in
// six cells (its digits and a blank when it has six or more, up to column 32,
// short of the file name at column 39), "Column:" and the column in six cells.
inline constexpr std::size_t kLineColumnCellsMax = 31;
void ShowLineColumn(Document& document, Screen& screen);

enum class Answer { kYes, kNo, kKeep, kCancelled };

// How a yes/no question takes its keys. The defaults are those of the
// options dialog and the replace commands; CANCEL asks more strictly.
struct YesNoRules {
  // RETURN answers keep (the caller leaves its setting as it was); otherwise
  // RETURN beeps and the question waits again.
  bool returnKeeps = true;
  // BREAK answers with SHIFT held and whatever further keyboard states come
  // with it; otherwise only BREAK alone answers (the first further state
  // aside), and SHIFT BREAK beeps. CTRL BREAK always beeps.
  bool shiftBreakAnswers = true;
  // BREAK answers No, echoed as such, instead of cancelled.
  bool breakAnswersNo = false;
  // The rest of the row is erased before the echo; otherwise the echo stands
  // in front of what the row shows.
  bool eraseBeforeEcho = true;
};

// CANCEL's question: y/Y/n/N or BREAK alone, which means No.
inline constexpr YesNoRules kCancelRules{.returnKeeps = false,
                                         .shiftBreakAnswers = false,
                                         .breakAnswersNo = true,
                                         .eraseBeforeEcho = false};

// The caller has drawn its question; the answer is echoed as "Yes" or "No".
Answer AskYesNo(Screen& screen, const YesNoRules& rules = {});

// The fixed screens over the text area (this message, the help pages, the
// dialogs) keep the classic screen's layout in its top-left corner at every
// size: the message at row 10, column 10, the prompt to go on on the classic
// screen's last text row, column 25.
inline constexpr int kFixedScreenLastRow = ScreenGeometry::Classic().textRows();
inline constexpr int kMessageRow = 10;
inline constexpr int kMessageColumn = 10;
inline constexpr int kPressAnyKeyRow = kFixedScreenLastRow;
inline constexpr int kPressAnyKeyColumn = 25;

// Shows the message over the cleared text area, waits for a key, repaints.
void ShowMessageAndWait(Document& document, Screen& screen, std::string_view message);

// INSERT: flips insert mode, its indicator and the terminal's insert mode.
void ToggleInsertMode(Document& document, Screen& screen);

// The working file name as it can be shown: UTF-8 characters become their
// extended character where there is one, control bytes and the rest "?", so
// that a name can never send the terminal a control string.
std::string DisplayableName(std::string_view name);

}  // namespace zek
