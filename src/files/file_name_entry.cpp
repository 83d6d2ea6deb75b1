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

// The first further keyboard state is dropped; the fourth (bit 14), and the
// third (bit 13) on anything but a byte of a character (key_code.h), make a
// key no character of a name.
constexpr std::uint8_t kIgnoredState = KeyCode::kFirstState;
constexpr std::uint8_t kRefusedStates = 0x0C;

bool IsRefused(KeyCode key) {
  const KeyCode states = key.isUtf8Byte() ? key.withoutStates(KeyCode::kUtf8ByteState) : key;
  return key.isFunction() || key.ctrl() || (states.states() & kRefusedStates) != 0;
}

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
    if (IsRefused(key)) {
      if (key.withoutStates() == key::kBreak) return false;
      c.Beep();
      continue;
    }
    const std::uint8_t ch = key.low();
    if (key.isUtf8Byte() || ch > chr::kDelete) {
      // A name is UTF-8, whatever the text: the character goes in whole.
      const TypedCharacter typed = ReadCharacter(screen, key);
      if (!typed.valid || name.size() + typed.utf8.size() > maxLength) {
        c.Beep();
        continue;
      }
      name += typed.utf8;
      EchoEnteredCharacter(screen, typed);
      continue;
    }
    if (ch == chr::kReturn) return true;
    if (ch == chr::kDelete) {
      if (name.empty()) continue;
      name.resize(name.size() - LastCharacterLength(name));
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
