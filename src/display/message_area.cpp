#include "display/message_area.h"

#include "console/charsets.h"
#include "console/control_strings.h"
#include "editor/editor.h"

namespace zek {

void OpenMessageArea(Editor& editor) {
  editor.console.PutString(vt::kSaveCursor);
  ClearMessageArea(editor);
}

void ClearMessageArea(Editor& editor) {
  Console& c = editor.console;
  c.PutString(vt::kNormal);
  c.MoveCursor(24, kMessageAreaEnd);
  c.PutString(vt::kEraseLineLeft);
  c.PutChar(vt::kCarriageReturn);
  c.PutString(vt::kInsertOff);
}

void RestoreTerminalModes(Editor& editor) {
  if (editor.edit.insertMode) editor.console.PutString(vt::kInsertOn);
  if (editor.block.reverseOn) editor.console.PutString(vt::kReverse);
}

void CloseMessageArea(Editor& editor) {
  editor.console.PutString(vt::kEraseLineLeft);
  editor.console.PutString(vt::kRestoreCursor);
  RestoreTerminalModes(editor);
}

void CloseWholeMessageArea(Editor& editor) {
  editor.console.MoveCursor(24, kMessageAreaEnd);
  CloseMessageArea(editor);
}

void ShowRowMessage(Editor& editor, const char* message) {
  editor.rowMessageKept = true;
  editor.rowMessage = message;
}

void DrawRowMessage(Editor& editor) {
  const char* message = editor.rowMessage;
  if (message == nullptr || message == editor.rowMessageDrawn) return;
  editor.rowMessageDrawn = message;
  Console& c = editor.console;
  c.PutString(vt::kSaveCursor);
  c.PutString(vt::kNormal);
  c.PutString(vt::kInsertOff);
  c.MoveCursor(24, kRowMessageColumn);
  c.PutString(vt::kEraseLineRight);
  c.PutString(message);
  c.PutString(vt::kRestoreCursor);
  RestoreTerminalModes(editor);
}

void ShowStartupWarning(Editor& editor, const char* message) {
  ShowStartupWarning(editor, message, {}, "$");
}

void ShowStartupWarning(Editor& editor, const char* message, std::string_view name,
                        const char* messageEnd) {
  Console& c = editor.console;
  c.PutString(vt::kSaveCursor);
  c.PutString(vt::kNormal);
  c.PutString(vt::kInsertOff);
  c.MoveCursor(24, 1);
  c.PutString(vt::kEraseLineRight);
  c.PutString(message);
  c.PutBytes(name);
  c.PutString(messageEnd);
  c.PutString(vt::kRestoreCursor);
  RestoreTerminalModes(editor);
  editor.rowMessageDrawn = message;
}

void EchoTextByte(Editor& editor, std::uint8_t byte) {
  Console& c = editor.console;
  const TextLook look = TextLookFor(byte);
  switch (look.kind) {
    case TextLook::Kind::kItself: c.PutChar(byte); return;
    case TextLook::Kind::kBlank: c.PutChar(' '); return;
    case TextLook::Kind::kGlyphCode: c.PutGlyph(look.glyph); return;
    case TextLook::Kind::kSymbol:
      c.PutString(vt::kSpecialGraphics);
      c.PutChar(look.graphic);
      c.PutString(vt::kAscii);
      return;
  }
}

void DrawLineText(Editor& editor, Offset from) {
  Offset at = from;
  for (int n = 0; n < 80; ++n, ++at) {
    std::uint8_t b = editor.text.byte(at);
    if (b == kLineEndMark || b == kRecordEnd) return;
    EchoTextByte(editor, b);
  }
}

}  // namespace zek
