#include "files/file_name_entry.h"

#include <string_view>

#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/prompt_key.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/status_line.h"
#include "text/document.h"

namespace zek {
namespace {

// The first further keyboard state is dropped; the third and fourth (bits
// 13 and 14) make a key no character of a name.
constexpr std::uint8_t kIgnoredState = KeyCode::kFirstState;
constexpr std::uint8_t kRefusedStates = 0x0C;

// How a control character of the name is echoed: the glyph of its symbol.
std::string_view EchoOf(std::uint8_t ch) {
  switch (ch) {
    case chr::kEscape: return "\x1b(0\x60\x1b(B$";
    case chr::kBackspace: return "\x1b(0a\x1b(B$";
    case chr::kLineFeed: return "\x1b(0e\x1b(B$";
    default: return "\x1b(0c\x1b(B$";
  }
}

}  // namespace

bool ReadFileName(Screen& screen, std::string& name, std::size_t maxLength) {
  Console& c = screen.console;
  name.clear();
  for (;;) {
    const KeyCode key = ReadPromptKey(screen).withoutStates(kIgnoredState);
    if (key.isFunction() || key.ctrl() || (key.states() & kRefusedStates) != 0) {
      if (key.withoutStates() == key::kBreak) return false;
      c.Beep();
      continue;
    }
    const std::uint8_t ch = key.low();
    if (ch == chr::kReturn) return true;
    if (ch >= chr::kDelete) {
      if (name.empty()) continue;
      name.pop_back();
      c.PutChar(vt::kBackspace);
      c.PutChar(' ');
      c.PutChar(vt::kBackspace);
      continue;
    }
    if (name.size() >= maxLength || ch == chr::kTab) {
      c.Beep();
      continue;
    }
    name.push_back(static_cast<char>(ch));
    if (ch > chr::kEscape) {
      c.PutChar(ch);
    } else {
      c.PutString(EchoOf(ch));
    }
  }
}

void RenameCommand(Document& document, Screen& screen) {
  Console& c = screen.console;
  ClearMessageRow(screen);
  OpenMessageArea(screen);
  c.PutString(kRenamePrompt);
  std::string name;
  if (ReadFileName(screen, name, kFileNameEntryLength) && !name.empty()) {
    if (name != document.fileName) document.renamedSinceFileRead = true;
    document.fileName = name;
    document.edit.noFileName = false;
  }
  ClearMessageRow(screen);
  ShowStatus(document, screen);
  RestoreTerminalModes(document, screen);
  PlaceCursor(document, screen);
}

}  // namespace zek
