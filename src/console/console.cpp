/*
 * Feeds output to the emulated terminal and reads keys, bringing the host in line before it waits
 * for one. Strings, cursor moves and regions all pass through PutChar, which also records them in
 * the transcript; attributes and cursor visibility are set on the terminal directly and leave no
 * trace there. BreakTyped moves keys typed ahead into held_, and the reading methods empty that
 * queue before they look at the keyboard again. ReadKeyboard also fits background and idle work in
 * between its looks.
 */
#include "console/console.h"

#include <algorithm>
#include <cstddef>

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

void Console::PutText(std::string_view utf8, int width) {
  terminal_.PrintText(utf8, width);
  if (keep_transcript_) transcript_ += utf8;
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

namespace {

// At least two digits, as the classic screen's positions are always sent;
// a value past 99 (a larger screen) takes its third. Out-of-range values
// are clamped to what three digits hold.
std::size_t AppendPosition(char* out, int value) {
  // 7 is written as "07", 24 as "24" and 105 as "105"; a negative value becomes "00".
  value = std::clamp(value, 0, 999);
  std::size_t length = 0;
  if (value >= 100) out[length++] = static_cast<char>('0' + value / 100);
  out[length++] = static_cast<char>('0' + (value / 10) % 10);
  out[length++] = static_cast<char>('0' + value % 10);
  return length;
}

}  // namespace

void Console::MoveCursor(int row, int col) {
  // At most 10 bytes are used: 2 for the start, 3 for each position, the ';' and the 'f'.
  char text[12] = {'\x1b', '['};
  std::size_t length = 2;
  length += AppendPosition(text + length, row);
  text[length++] = ';';
  length += AppendPosition(text + length, col);
  text[length++] = 'f';
  PutBytes(std::string_view(text, length));
}

namespace {

// ESC [ 1 ; rows r: the region from row 1 to `lastRow`.
void PutRegion(Console& console, int lastRow) {
  char text[12] = {'\x1b', '[', '1', ';'};
  std::size_t length = 4;
  length += AppendPosition(text + length, lastRow);
  text[length++] = 'r';
  console.PutBytes(std::string_view(text, length));
}

}  // namespace

void Console::SetTextRegion() {
  PutChar(0x11);
  PutRegion(*this, geometry().textRows());
}

void Console::SetWholeRegion() { PutRegion(*this, geometry().rows()); }

void Console::WriteAttributes(int row, int col, int count, const std::uint8_t* attrs) {
  const ScreenGeometry& screen = geometry();
  if (row < 1 || row > screen.rows()) return;
  for (int i = 0; i < count; ++i) {
    const int c = col - 1 + i;
    // Skipped cells still use up their entry of attrs: with col at 0, attrs[0] is passed over and
    // attrs[1] goes to the first column.
    if (c < 0 || c >= screen.columns()) continue;
    terminal_.SetAttr(row - 1, c, attrs[i]);
  }
}

void Console::ResetTextAttributes() {
  CursorOff();
  const ScreenGeometry& screen = geometry();
  for (int row = screen.textRows(); row >= 1; --row) {
    for (int col = 0; col < screen.columns(); ++col) terminal_.SetAttr(row - 1, col, kAttrNormal);
  }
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
    // Background work goes first: while it is due, idle_due_ is not even asked and the keyboard is
    // only polled, so slice follows slice until an event comes.
    const bool backgroundDue = background_due_ && background_slice_ && background_due_();
    const bool idleWorkDue = !backgroundDue && idle_due_ && idle_work_ && idle_due_();
    KeyInput::Event event = backgroundDue ? keys_.Poll()
                            : idleWorkDue ? keys_.WaitUpTo(kIdleMilliseconds)
                                          : keys_.Wait();
    if (wake_hook_) wake_hook_();
    // Work runs only if this look brought no event; a key that came in is returned at once and the
    // work waits for a later round.
    if (backgroundDue && event.kind == KeyInput::Event::Kind::kNothing) background_slice_();
    if (idleWorkDue && event.kind == KeyInput::Event::Kind::kNothing) idle_work_();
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
  // Unlike in ReadKeyboard there is no loop: a refused key beeps and its event still goes to the
  // caller, and wake_hook_ is not called.
  if (event.kind == KeyInput::Event::Kind::kRefused) Beep();
  return event;
}

void Console::DrainKeyboard() {
  held_.clear();
  while (keys_.Poll().kind != KeyInput::Event::Kind::kNothing) {
  }
}

bool Console::BreakTyped() {
  // With 64 keys held the keyboard is not polled at all, so false does not rule out a BREAK still
  // waiting.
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
  // Callers check first that held_ is not empty; front() on an empty deque is undefined.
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
