#include "console/console.h"

#include <array>

#include "console/attributes.h"

namespace zek {

Console::Console(KeyInput& keys, HostScreen& host) : keys_(keys), host_(host) {}

void Console::PutChar(std::uint8_t byte) {
  terminal_.Put(byte);
  if (keep_transcript_) transcript_ += static_cast<char>(byte);
}

void Console::PutGlyph(std::uint8_t glyph) {
  terminal_.PrintGlyph(glyph);
  if (keep_transcript_) transcript_ += ' ';
}

void Console::PutString(std::string_view text) {
  for (char c : text) {
    if (c == '$') break;
    PutChar(static_cast<std::uint8_t>(c));
  }
}

void Console::PutBytes(std::string_view bytes) {
  for (char c : bytes) PutChar(static_cast<std::uint8_t>(c));
}

void Console::MoveCursor(int row, int col) {
  // Two digits each: callers pass values below 100.
  char text[9] = {'\x1b', '[', 0, 0, ';', 0, 0, 'f', 0};
  text[2] = static_cast<char>('0' + (row / 10) % 10);
  text[3] = static_cast<char>('0' + row % 10);
  text[5] = static_cast<char>('0' + (col / 10) % 10);
  text[6] = static_cast<char>('0' + col % 10);
  PutBytes(std::string_view(text, 8));
}

void Console::WriteAttributes(int row, int col, int count, const std::uint8_t* attrs) {
  for (int i = 0; i < count; ++i) {
    int c = col - 1 + i;
    if (row < 1 || row > Terminal::kRows || c < 0 || c >= Terminal::kCols) continue;
    terminal_.SetAttr(row - 1, c, attrs[i]);
  }
}

void Console::ResetTextAttributes() {
  static constexpr auto kNormalRow = [] {
    std::array<std::uint8_t, Terminal::kCols> row{};
    row.fill(kAttrNormal);
    return row;
  }();
  CursorOff();
  for (int row = 22; row >= 1; --row) WriteAttributes(row, 1, Terminal::kCols, kNormalRow.data());
  CursorOn();
}

KeyInput::Event Console::PollKey(Screen screen) {
  if (!held_.empty()) return TakeHeld();
  KeyInput::Event event = keys_.Poll();
  while (event.kind == KeyInput::Event::Kind::kRefused) {
    Beep();
    event = keys_.Poll();
  }
  if (event.kind == KeyInput::Event::Kind::kNothing && screen == Screen::kLive) Flush();
  return event;
}

KeyCode Console::ReadKeyboard() {
  if (!held_.empty()) return TakeHeld().code;
  for (;;) {
    Flush();
    KeyInput::Event event = keys_.Wait();
    if (wake_hook_) wake_hook_();
    switch (event.kind) {
      case KeyInput::Event::Kind::kKey: return event.code;
      case KeyInput::Event::Kind::kRefused: Beep(); break;
      // The decoder has already dropped what named no key; keys typed after
      // it must not be lost, so nothing more is drained here.
      case KeyInput::Event::Kind::kOther: break;
      case KeyInput::Event::Kind::kNothing: break;
    }
  }
}

KeyInput::Event Console::WaitForInput() {
  if (!held_.empty()) return TakeHeld();
  Flush();
  KeyInput::Event event = keys_.Wait();
  if (event.kind == KeyInput::Event::Kind::kRefused) Beep();
  return event;
}

void Console::DrainKeyboard() {
  held_.clear();
  while (keys_.Poll().kind != KeyInput::Event::Kind::kNothing) {
  }
}

bool Console::BreakTyped() {
  while (held_.size() < kHeldKeys) {
    const KeyInput::Event event = keys_.Poll();
    switch (event.kind) {
      // A wish to end shows as kOther on every look: this look ends too.
      case KeyInput::Event::Kind::kNothing:
      case KeyInput::Event::Kind::kOther: return false;
      case KeyInput::Event::Kind::kRefused: Beep(); break;
      case KeyInput::Event::Kind::kKey:
        if (event.code.bare() == key::kBreak) return true;
        held_.push_back(event.code);
        break;
    }
  }
  return false;
}

KeyInput::Event Console::TakeHeld() {
  const KeyCode code = held_.front();
  held_.pop_front();
  return {KeyInput::Event::Kind::kKey, code};
}

std::string Console::TakeTranscript() {
  std::string out;
  out.swap(transcript_);
  return out;
}

}  // namespace zek
