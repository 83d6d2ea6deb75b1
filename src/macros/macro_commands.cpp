#include "macros/macro_commands.h"

#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/prompt_key.h"
#include "display/screen.h"
#include "display/status_line.h"
#include "files/startup_place.h"
#include "macros/macro_file.h"
#include "macros/macro_table.h"
#include "text/document.h"

namespace zek {
namespace {

constexpr char kDefinePrompt[] = "\x1b[1mMACRO DEFINITION: Push macro key to be defined. \x1b[0m$";
constexpr char kRecordPrompt[] = "\x1b[1mEnter macro, CNTL-<Return> to end: \x1b[0m$";
constexpr char kFunctionKeyEcho[] = "\xa7$";  // the section sign
constexpr char kControlEcho[] = "\x1b[7m \x1b[0m$";

// The control characters that echo as a symbol of their own, plain and with
// SHIFT; the rest (RETURN and TAB among them) echo as a reverse blank.
struct ControlEcho {
  std::uint8_t character;
  const char* plain;
  const char* shifted;
};
constexpr ControlEcho kControlEchoes[] = {
    {chr::kEscape, "\x1b(0`\x1b(B$", "\x1b(0`\x1b(B$"},     // diamond
    {chr::kBackspace, "\x1b(0a\x1b(B$", "\x1b(0a\x1b(B$"},  // checkerboard
    {chr::kLineFeed, "\x1b(0e\x1b(B$", "\x1b(0c\x1b(B$"},   // LF, or FF with SHIFT
};

void EchoRecordedKey(Screen& screen, KeyCode key) {
  Console& c = screen.console;
  if (key.isFunction()) {
    c.PutString(kFunctionKeyEcho);
    return;
  }
  const std::uint8_t ch = key.low();
  if (ch >= 0x20) {
    // As typing echoes it: the C1 range goes into the cell as a glyph, so
    // the terminal never acts on it.
    EchoTextByte(screen, ch);
    return;
  }
  for (const ControlEcho& echo : kControlEchoes) {
    if (echo.character == ch) {
      c.PutString(key.shift() ? echo.shifted : echo.plain);
      return;
    }
  }
  c.PutString(kControlEcho);
}

// CTRL RETURN ends the recording, and so does any key numbered 0Dh with CTRL
// (CTRL MAIN SCREEN among them).
bool EndsRecording(KeyCode key) { return key.low() == chr::kReturn && key.ctrl(); }

}  // namespace

void PlayMacro(Screen& screen, MacroTable& macros, int slot) {
  // A macro key that a macro delivered, even as its last key, continues
  // the chain; one from the keyboard begins a new one.
  macros.chainedPlays = macros.keyFromMacro ? macros.chainedPlays + 1 : 0;
  // Macro keys do not nest: a macro playing now ends here.
  macros.macroPlaying = false;
  if (SlotEmpty(macros, slot) || macros.chainedPlays > MacroTable::kChainedPlays) {
    macros.chainedPlays = 0;
    screen.console.Beep();
    return;
  }
  macros.macroNext = SlotStart(slot);
  macros.macroPlaying = true;
}

void RecordMacro(Screen& screen, MacroTable& macros, int slot) {
  if (slot < 0 || slot >= MacroTable::kSlots) return;
  const std::size_t start = SlotStart(slot);
  // The old macro is gone from here on, even if nothing is recorded.
  for (int i = 0; i < MacroTable::kWordsPerSlot; ++i) macros.words[start + i] = KeyCode();
  int recorded = 0;
  Console& c = screen.console;
  for (;;) {
    const KeyCode key = ReadKey(screen);
    if (key.beginsCharacter()) {
      // A character's keys go in all together or not at all, so that a
      // macro never holds half of one.
      const TypedCharacter typed = ReadCharacter(screen, key);
      const auto count = static_cast<int>(typed.keyCount);
      if (!typed.valid || recorded + count > MacroTable::kKeysPerSlot) {
        c.Beep();
        continue;
      }
      for (int k = 0; k < count; ++k) macros.words[start + recorded++] = typed.keys[k];
      EchoEnteredCharacter(screen, typed);
      continue;
    }
    if (key.low() == chr::kDelete) {
      if (recorded == 0) continue;
      // The last key goes, and with a byte that continues a character, the
      // whole character back to its lead: one cell of the echo.
      KeyCode removed;
      do {
        --recorded;
        removed = macros.words[start + recorded];
        macros.words[start + recorded] = KeyCode();
      } while (recorded > 0 && removed.continuesCharacter());
      c.PutChar(vt::kBackspace);
      c.PutString(vt::kDeleteChar);
      continue;
    }
    if (EndsRecording(key)) return;
    if (recorded == MacroTable::kKeysPerSlot) {
      c.Beep();
      continue;
    }
    macros.words[start + recorded] = key;
    ++recorded;
    EchoRecordedKey(screen, key);
  }
}

void DefineMacro(Document& document, Screen& screen, MacroTable& macros) {
  Console& c = screen.console;
  ClearMessageRow(screen);
  OpenMessageArea(screen);
  c.PutString(kDefinePrompt);
  const int slot = MacroSlotOf(ReadKey(screen));
  if (slot < 0) {
    c.Beep();
    CloseMessageArea(document, screen);
    return;
  }
  c.PutString(vt::kEraseLineLeft);
  c.PutChar(vt::kCarriageReturn);
  c.PutString(kRecordPrompt);
  RecordMacro(screen, macros, slot);
  CloseMessageArea(document, screen);
  ShowStatus(document, screen);
}

void SaveMacros(Document& document, Screen& screen, StartupPlace& startup, MacroTable& macros) {
  Console& c = screen.console;
  OpenMessageArea(screen);
  c.PutString("\x1b[1m\x1b[5mPlease wait. . .\x1b[0m$");
  c.Flush();
  const MacroSaveOutcome outcome =
      WriteMacroFile(document.files, MacroFilePath(startup), MacroFileBytes(macros));
  if (outcome == MacroSaveOutcome::kCannotCreate) {
    ShowMessageAndWait(document, screen, "\x1b[1mSORRY!\x1b[0m No directory space on disk.$");
    return;
  }
  if (outcome == MacroSaveOutcome::kDiskFull) {
    ShowMessageAndWait(document, screen,
                       "\x1b[1mSORRY!\x1b[0m Can't save the macros. The disk is full.$");
    return;
  }
  CloseMessageArea(document, screen);
}

}  // namespace zek
