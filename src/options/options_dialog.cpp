#include "options/options_dialog.h"

#include <cstdint>
#include <iterator>
#include <string_view>

#include "console/control_strings.h"
#include "display/prompt_key.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/status_line.h"
#include "edit/tab_edits.h"
#include "help/info_screen.h"
#include "text/document.h"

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

void ShowValue(Document& document, Screen& screen, const Item& item) {
  screen.console.MoveCursor(item.row, kValueColumn);
  if (item.flag == nullptr) {
    screen.console.PutChar(static_cast<std::uint8_t>('0' + TabWidthInForce(document)));
  } else {
    screen.console.PutString(document.settings.*item.flag ? "Yes$" : "No$");
  }
}

// The tab width's keys, taken as the yes/no question takes its own: SHIFT
// and the further states do not count, CTRL refuses. False on BREAK.
bool AskTabWidth(Document& document, Screen& screen) {
  Console& c = screen.console;
  for (;;) {
    const KeyCode key = ReadAnswerKey(screen);
    if (key.bare() == key::kBreak && !key.ctrl()) return false;
    if (key.isFunction() || key.ctrl()) {
      c.Beep();
      continue;
    }
    switch (key.low()) {
      case chr::kReturn: return true;
      case '4':
      case '8':
        document.settings.tabWidth.Set(key.low() - '0');
        c.PutChar(key.low());
        return true;
      default: c.Beep(); break;
    }
  }
}

// One pass over the items; false when BREAK left the dialog.
bool AskEveryItem(Document& document, Screen& screen) {
  for (const Item& item : kItems) {
    screen.console.MoveCursor(item.row, kValueColumn);
    if (item.flag == nullptr) {
      if (!AskTabWidth(document, screen)) return false;
      continue;
    }
    switch (AskYesNo(screen)) {
      case Answer::kYes: document.settings.*item.flag = true; break;
      case Answer::kNo: document.settings.*item.flag = false; break;
      case Answer::kKeep: break;
      case Answer::kCancelled: return false;
    }
  }
  return true;
}

}  // namespace

void OptionsDialog(Document& document, Screen& screen) {
  Console& c = screen.console;
  const int widthBefore = TabWidthInForce(document);
  c.PutString(vt::kNormal);
  c.PutString(vt::kInsertOff);
  ClearTextArea(screen);
  c.PutString(vt::kBold);
  for (const Item& item : kItems) PutTextAt(screen, item.row, kLabelColumn, item.label);
  c.PutString(vt::kNormal);
  // The values from the last item up.
  for (auto item = std::rbegin(kItems); item != std::rend(kItems); ++item)
    ShowValue(document, screen, *item);

  while (AskEveryItem(document, screen)) {
    PutTextAt(screen, kFixedScreenLastRow, 15,
              "\x1b[1mPress <Main Screen> to start over, anything else to exit.\x1b[0m$");
    if (ReadKey(screen).bare() != key::kMainScreen) break;
    c.PutString(vt::kEraseLine);
  }

  // Every tab takes its new columns at once; the cursor's column with them.
  if (TabWidthInForce(document) != widthBefore) FitViewToCursor(document, screen);
  ClearTextArea(screen);
  if (document.edit.insertMode) c.PutString(vt::kInsertOn);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
  // Typing inside the block goes on in reverse video.
  if (document.block.reverseOn) c.PutString(vt::kReverse);
}

}  // namespace zek
