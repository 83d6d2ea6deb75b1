/*
 * Sends messages and line text straight to the console as control strings and characters. A prompt
 * is bracketed by an open and a close call: opening saves the cursor and turns rendition and
 * insert mode off, closing erases, restores the cursor and turns the modes back on from the
 * document's state. Row messages are first recorded in the screen and drawn later, while start-up
 * warnings are drawn at once. Line text goes character by character through one echo routine,
 * which picks between the text itself and a substitute look.
 */
#include "display/message_area.h"

#include "console/charsets.h"
#include "console/control_strings.h"
#include "display/char_cells.h"
#include "display/line_view.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "edit/tab_edits.h"
#include "text/columns.h"
#include "text/document.h"

namespace zek {

void OpenMessageArea(Screen& screen) {
  screen.console.PutString(vt::kSaveCursor);
  ClearMessageArea(screen);
}

void ClearMessageArea(Screen& screen) {
  Console& c = screen.console;
  c.PutString(vt::kNormal);
  // The erase runs from column 1 through the cursor's column, so starting at column 37 spares
  // column 38 onward. It leaves the cursor there, hence the carriage return.
  c.MoveCursor(screen.statusRow(), kMessageAreaEnd);
  c.PutString(vt::kEraseLineLeft);
  c.PutChar(vt::kCarriageReturn);
  c.PutString(vt::kInsertOff);
}

// Only turns modes on, so both must have been turned off before.
void RestoreTerminalModes(Document& document, Screen& screen) {
  if (document.edit.insertMode) screen.console.PutString(vt::kInsertOn);
  if (document.block.reverseOn) screen.console.PutString(vt::kReverse);
}

void CloseMessageArea(Document& document, Screen& screen) {
  // Must come before the cursor is restored, as it erases up to where the cursor stands.
  screen.console.PutString(vt::kEraseLineLeft);
  screen.console.PutString(vt::kRestoreCursor);
  RestoreTerminalModes(document, screen);
}

void CloseWholeMessageArea(Document& document, Screen& screen) {
  screen.console.MoveCursor(screen.statusRow(), kMessageAreaEnd);
  CloseMessageArea(document, screen);
}

// Keeps the pointer, not a copy: the text must outlive its drawing and later comparisons.
void ShowRowMessage(Screen& screen, const char* message) {
  screen.rowMessageKept = true;
  screen.rowMessage = message;
}

void DrawRowMessage(Document& document, Screen& screen) {
  const char* message = screen.rowMessage;
  // Compares addresses, not characters.
  if (message == nullptr || message == screen.rowMessageDrawn) return;
  screen.rowMessageDrawn = message;
  Console& c = screen.console;
  c.PutString(vt::kSaveCursor);
  c.PutString(vt::kNormal);
  c.PutString(vt::kInsertOff);
  c.MoveCursor(screen.statusRow(), kRowMessageColumn);
  c.PutString(vt::kEraseLineRight);
  c.PutString(message);
  c.PutString(vt::kRestoreCursor);
  RestoreTerminalModes(document, screen);
}

void ShowStartupWarning(Document& document, Screen& screen, const char* message) {
  // "$" ends a string, so this end text prints nothing.
  ShowStartupWarning(document, screen, message, {}, "$");
}

void ShowStartupWarning(Document& document, Screen& screen, const char* message,
                        std::string_view name, const char* messageEnd) {
  Console& c = screen.console;
  c.PutString(vt::kSaveCursor);
  c.PutString(vt::kNormal);
  c.PutString(vt::kInsertOff);
  c.MoveCursor(screen.statusRow(), 1);
  c.PutString(vt::kEraseLineRight);
  c.PutString(message);
  c.PutBytes(name);
  c.PutString(messageEnd);
  c.PutString(vt::kRestoreCursor);
  RestoreTerminalModes(document, screen);
  screen.rowMessageDrawn = message;
}

void EchoTextByte(Screen& screen, std::uint8_t byte) { EchoLook(screen, TextLookFor(byte)); }

void EchoLook(Screen& screen, const TextLook& look) {
  Console& c = screen.console;
  switch (look.kind) {
    case TextLook::Kind::kItself: c.PutChar(look.glyph); return;
    case TextLook::Kind::kBlank: c.PutChar(' '); return;
    case TextLook::Kind::kGlyphCode: c.PutGlyph(look.glyph); return;
    case TextLook::Kind::kSymbol:
      c.PutString(vt::kSpecialGraphics);
      c.PutChar(look.graphic);
      // Without the switch back, following letters would appear as graphics.
      c.PutString(vt::kAscii);
      return;
  }
}

void EchoCharacter(Screen& screen, std::string_view character, ByteMode mode, std::size_t columns,
                   std::size_t fullColumns) {
  CharacterText text;
  if (columns == fullColumns && ShownAsText(character, mode, text)) {
    screen.console.PutText(text.utf8(), static_cast<int>(columns));
    return;
  }
  const TextLook look = CellLook(character, mode);
  for (std::size_t i = 0; i < columns; ++i) EchoLook(screen, look);
}

void DrawLineText(Document& document, Screen& screen, Offset record) {
  const std::string line = LineText(document.text, record);
  const auto tabWidth = static_cast<std::size_t>(TabWidthInForce(document));
  const ByteMode mode = ByteModeOf(document.form);
  for (const VisibleChar& shown :
       VisibleChars(line, static_cast<std::size_t>(document.edit.hOffset - 1),
                    static_cast<std::size_t>(screen.textColumns()), tabWidth, mode)) {
    // Each of its columns in the view: a tab's blanks, a cut wide
    // character's stand-in.
    const bool whole = !shown.cutLeft && !shown.cutRight;
    EchoCharacter(screen, std::string_view(line).substr(shown.offset, shown.length), mode,
                  shown.columns, whole ? shown.columns : shown.columns + 1);
  }
}

}  // namespace zek
