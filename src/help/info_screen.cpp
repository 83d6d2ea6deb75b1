/*
 * Erases the text area, writes on it and brings the text back, for screens that cover it for a
 * while.
 */
#include "help/info_screen.h"

#include "console/console.h"
#include "console/control_strings.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "display/status_line.h"
#include "text/document.h"

namespace zek {

void ClearTextArea(Screen& screen) {
  screen.console.MoveCursor(screen.textRows(), screen.textColumns());
  screen.console.PutString(vt::kEraseToCursor);
  screen.textAreaCovered = true;
}

void PutTextAt(Screen& screen, int row, int col, std::string_view text) {
  screen.console.MoveCursor(row, col);
  screen.console.PutString(text);
}

void PutTextShowingDollars(Console& console, std::string_view text) {
  for (;;) {
    const std::size_t dollar = text.find('$');
    // With no dollar left, `dollar` is npos and substr takes the whole rest: "a $5 b" goes out as
    // "a ", the character "$", then "5 b".
    console.PutString(text.substr(0, dollar));
    if (dollar == std::string_view::npos) return;
    console.PutChar('$');
    text.remove_prefix(dollar + 1);
  }
}

void ShowPressAnyKey(Screen& screen) {
  PutTextAt(screen, kPressAnyKeyRow, kPressAnyKeyColumn,
            "\x1b[1mPress any key to continue.\x1b[0m$");
}

void RepaintTextArea(Document& document, Screen& screen) {
  // Only the cells up to the cursor go, so the caller must leave it at or beyond the last cell
  // drawn.
  screen.console.PutString(vt::kEraseToCursor);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

}  // namespace zek
