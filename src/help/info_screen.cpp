#include "help/info_screen.h"

#include "console/console.h"
#include "console/control_strings.h"
#include "display/redisplay.h"
#include "editor/editor.h"

namespace zek {

void ClearTextArea(Editor& editor) {
  editor.console.MoveCursor(22, 80);
  editor.console.PutString(vt::kEraseToCursor);
}

void PutTextAt(Editor& editor, int row, int col, std::string_view text) {
  editor.console.MoveCursor(row, col);
  editor.console.PutString(text);
}

void PutTextShowingDollars(Console& console, std::string_view text) {
  for (;;) {
    const std::size_t dollar = text.find('$');
    console.PutString(text.substr(0, dollar));
    if (dollar == std::string_view::npos) return;
    console.PutChar('$');
    text.remove_prefix(dollar + 1);
  }
}

void ShowPressAnyKey(Editor& editor) {
  PutTextAt(editor, 22, 25, "\x1b[1mPress any key to continue.\x1b[0m$");
}

void RepaintTextArea(Editor& editor) {
  editor.console.PutString(vt::kEraseToCursor);
  Redisplay(editor, editor);
  PlaceCursor(editor, editor);
}

}  // namespace zek
