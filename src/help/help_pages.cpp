#include "help/help_pages.h"

#include "console/control_strings.h"
#include "console/key_decoder.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/status_line.h"
#include "help/info_screen.h"
#include "help/key_index.h"
#include "text/document.h"

namespace zek {
namespace {

// The PC keys first, then the Alt layer, as the key table lists them.
std::string JoinHostKeys(const HostKeyNames& names) {
  std::string text;
  for (const auto* list : {&names.pc, &names.alt}) {
    for (const std::string& name : *list) text += (text.empty() ? "" : " or ") + name;
  }
  return text.empty() ? "none" : text;
}

// One line of the page: the modifier's prefix in front of the name, both in
// bold, then what the key does with that modifier.
struct PageLine {
  int row;
  int prefixColumn;
  std::string_view prefix;
  std::string_view HelpPage::*text;
};

constexpr PageLine kPageLines[] = {
    {kPagePlainRow, kPageNameColumn, "", &HelpPage::plain},
    {kPageCtrlRow, 5, "CNTL-", &HelpPage::ctrl},
    {kPageShiftRow, 6, "CAP-", &HelpPage::shift},
};

}  // namespace

HelpPage HelpPageFor(const KeyHelp& help, KeyCode key) {
  const KeyCode bare = key.bare();
  const KeyHelpTexts texts = help.TextsOf(bare);
  return HelpPage{
      .name = KeyName(bare),
      .plain = texts.plain,
      .ctrl = texts.ctrl,
      .shift = texts.shift,
      .pcKeys = JoinHostKeys(HostKeysFor(bare)),
  };
}

void DrawHelpPage(Screen& screen, const KeyHelp& help, KeyCode key) {
  Console& c = screen.console;
  const HelpPage page = HelpPageFor(help, key);
  // The page is drawn in its own renditions, whatever the block's is.
  c.PutString(vt::kNormal);
  c.PutString(vt::kBold);
  for (const PageLine& line : kPageLines) {
    if (!line.prefix.empty()) PutTextAt(screen, line.row, line.prefixColumn, line.prefix);
  }
  for (const PageLine& line : kPageLines) PutTextAt(screen, line.row, kPageNameColumn, page.name);
  c.PutString(vt::kNormal);
  for (const PageLine& line : kPageLines) {
    PutTextAt(screen, line.row, kPageTextColumn, page.*line.text);
  }
  // Where a PC keyboard has the key: the names of the key table.
  PutTextAt(screen, kPagePcRow, 6, "\x1b[1mPC:\x1b[m$");
  PutTextAt(screen, kPagePcRow, kPageNameColumn, page.pcKeys);
  PutTextAt(screen, kPagePcRow + 1, kPageNameColumn,
            "(hold Shift with it for CAP-, Ctrl for CNTL-)");
  ShowPressAnyKey(screen);
}

void HelpBrowser(Document& document, Screen& screen, const KeyHelp& help) {
  Console& c = screen.console;
  ClearMessageRow(screen);
  OpenMessageArea(screen);
  c.PutString("\x1b[1mHELP: Browse through function keys. Anything else exits.\x1b[0m$");
  c.PutString(kKeyIndexHint);
  KeyCode key = ReadKey(screen);
  CloseMessageArea(document, screen);
  if (!key.isFunction()) {
    // Nothing covered the text: only the status row comes back.
    ShowStatus(document, screen);
    PlaceCursor(document, screen);
    return;
  }
  for (; key.isFunction(); key = ReadKey(screen)) {
    ClearTextArea(screen);
    DrawHelpPage(screen, help, key);
  }
  c.PutString(vt::kEraseToCursor);
  ShowStatus(document, screen);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

}  // namespace zek
