#include "options/options_dialog.h"

#include <cstdint>
#include <iterator>
#include <string_view>

#include "console/control_strings.h"
#include "display/redisplay.h"
#include "display/status_line.h"
#include "edit/tab_edits.h"
#include "editor/editor.h"
#include "help/info_screen.h"

namespace zek {
namespace {

constexpr int kLabelColumn = 10;
constexpr int kValueColumn = 45;

// The dialog's items, in the order they are asked; the tab width has no flag.
struct Item {
  int row;
  std::string_view label;
  bool Settings::*flag;
};

constexpr Item kItems[] = {
    {4, "Auto-indent:", &Settings::autoIndent},
    {8, "Save buffer files:", &Settings::saveBufferFiles},
    {12, "Pause each page while printing:", &Settings::pausePages},
    {16, "Tab Setting (4 or 8):", nullptr},
};

void ShowValue(Editor& editor, const Item& item) {
  editor.console.MoveCursor(item.row, kValueColumn);
  if (item.flag == nullptr) {
    editor.console.PutChar(static_cast<std::uint8_t>('0' + TabWidthInForce(editor)));
  } else {
    editor.console.PutString(editor.settings.*item.flag ? "Yes$" : "No$");
  }
}

// The tab width's keys, taken as the yes/no question takes its own: SHIFT
// and the further states do not count, CTRL refuses. False on BREAK.
bool AskTabWidth(Editor& editor) {
  Console& c = editor.console;
  for (;;) {
    const KeyCode key = ReadKey(editor);
    if (key.bare() == key::kBreak && !key.ctrl()) return false;
    if (key.isFunction() || key.ctrl()) {
      c.Beep();
      continue;
    }
    switch (key.low()) {
      case chr::kReturn: return true;
      case '4':
      case '8':
        editor.settings.tabWidth.Set(key.low() - '0');
        c.PutChar(key.low());
        return true;
      default: c.Beep(); break;
    }
  }
}

// One pass over the items; false when BREAK left the dialog.
bool AskEveryItem(Editor& editor) {
  for (const Item& item : kItems) {
    editor.console.MoveCursor(item.row, kValueColumn);
    if (item.flag == nullptr) {
      if (!AskTabWidth(editor)) return false;
      continue;
    }
    switch (AskYesNo(editor)) {
      case Answer::kYes: editor.settings.*item.flag = true; break;
      case Answer::kNo: editor.settings.*item.flag = false; break;
      case Answer::kKeep: break;
      case Answer::kCancelled: return false;
    }
  }
  return true;
}

}  // namespace

void OptionsDialog(Editor& editor) {
  Console& c = editor.console;
  const int widthBefore = TabWidthInForce(editor);
  c.PutString(vt::kNormal);
  c.PutString(vt::kInsertOff);
  ClearTextArea(editor);
  c.PutString(vt::kBold);
  for (const Item& item : kItems) PutTextAt(editor, item.row, kLabelColumn, item.label);
  c.PutString(vt::kNormal);
  // The values from the last item up.
  for (auto item = std::rbegin(kItems); item != std::rend(kItems); ++item) ShowValue(editor, *item);

  while (AskEveryItem(editor)) {
    PutTextAt(editor, 22, 15,
              "\x1b[1mPress <Main Screen> to start over, anything else to exit.\x1b[0m$");
    if (ReadKey(editor).bare() != key::kMainScreen) break;
    c.PutString(vt::kEraseLine);
  }

  // The text keeps its tabs; the cursor's line shows them at the new stops
  // at once, the other lines once they are edited.
  if (TabWidthInForce(editor) != widthBefore && LayOutCurrentLineTabs(editor)) {
    FitViewToCursor(editor);
  }
  ClearTextArea(editor);
  if (editor.edit.insertMode) c.PutString(vt::kInsertOn);
  Redisplay(editor, editor);
  PlaceCursor(editor, editor);
  // Typing inside the block goes on in reverse video.
  if (editor.block.reverseOn) c.PutString(vt::kReverse);
}

}  // namespace zek
