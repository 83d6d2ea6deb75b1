#pragma once
// The console services: output bytes to the terminal, direct writes of its
// row memory and attributes, the keyboard, the bell and the keyboard light.
// Output drives the emulated terminal; the host renderer brings the real
// terminal in line before every wait for a key.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "console/host_screen.h"
#include "console/key_code.h"
#include "console/key_input.h"
#include "console/screen_geometry.h"
#include "console/terminal.h"

namespace zek {

class Console {
 public:
  Console(KeyInput& keys, HostScreen& host);

  // The terminal, whose cells are the row memory.
  Terminal& terminal() { return terminal_; }
  const Terminal& terminal() const { return terminal_; }
  HostScreen& host() { return host_; }

  // The size of the screen: 80 x 24 until resized.
  const ScreenGeometry& geometry() const { return terminal_.geometry(); }
  // The terminal at another size (see Terminal::Resize); the next flush
  // draws the whole host anew. The caller draws the screen's content again.
  void Resize(ScreenGeometry geometry) { terminal_.Resize(geometry); }

  void PutChar(std::uint8_t byte);
  // Sends the bytes before the first "$".
  void PutString(std::string_view text);
  // Sends every byte; for text that may hold a "$" of its own.
  void PutBytes(std::string_view bytes);
  // Puts a glyph code on the screen as printed text would be: the cell the
  // cursor writes gets it, insert mode and the cursor act as for any
  // character. For the codes of the C1 range (the stand-in, an 8-bit text's
  // own bytes), which no output byte can print; the transcript records a
  // space in its place.
  void PutGlyph(std::uint8_t glyph);
  // Puts a character of any script (one grapheme cluster as UTF-8, `width`
  // columns wide) on the screen as printed text would be
  // (Terminal::PrintText); the transcript records its bytes.
  void PutText(std::string_view utf8, int width);
  // ESC [ rr ; cc f, both as two digits (three from 100 on).
  void MoveCursor(int row, int col);
  void Beep() { PutChar(0x07); }
  // Resume output (XON), then the scrolling region of the text area: rows 1
  // to the last text row ("\x11\e[1;22r" at 80 x 24).
  void SetTextRegion();
  // The whole screen as the scrolling region ("\e[1;24r" at 80 x 24).
  void SetWholeRegion();

  void CursorOff() { terminal_.SetCursorVisible(false); }
  void CursorOn() { terminal_.SetCursorVisible(true); }
  // Attributes of `count` cells from (row, col), 1-based; glyphs and cursor
  // stay. Cells outside the screen are left alone.
  void WriteAttributes(int row, int col, int count, const std::uint8_t* attrs);
  // Every attribute of the text area's rows, from its last row up to row 1,
  // back to normal.
  void ResetTextAttributes();

  void KeyboardLightOn(std::uint8_t mask) { lights_ |= mask; }
  void KeyboardLightOff(std::uint8_t mask) { lights_ &= static_cast<std::uint8_t>(~mask); }
  std::uint8_t keyboardLights() const { return lights_; }

  // One look at the keyboard, no wait. The host is brought up to date when
  // nothing is there, so that a command that polls keeps the screen live;
  // kStill leaves it (printing looks after every byte, and shows nothing new).
  enum class Screen { kLive, kStill };
  KeyInput::Event PollKey(Screen screen = Screen::kLive);
  // Waits for a key from the keyboard; other input is drained and ignored.
  KeyCode ReadKeyboard();
  // Waits for input without seeing to signals: comes back with kNothing when
  // a signal woke it, so that a caller holding resources can stop first.
  KeyInput::Event WaitForInput();
  void DrainKeyboard();
  // For long work, which looks now and then without waiting: true when
  // BREAK (with any modifier) has been typed since the last look, and it is
  // taken. The keys typed before it are held, in order, for the reads that
  // follow, so that nothing typed ahead is lost; once kHeldKeys are held,
  // the keyboard is left alone and further keys wait in the terminal.
  bool BreakTyped();
  static constexpr std::size_t kHeldKeys = 64;
  // Where typed characters without a DEC Multinational byte find theirs.

  // Brings the host terminal in line with the emulated one.
  void Flush() { host_.Flush(terminal_); }

  // Called whenever a wait for a key wakes up, so that signals can be seen to.
  void SetWakeHook(std::function<void()> hook) { wake_hook_ = std::move(hook); }
  // Work for a quiet keyboard: while `due` says so, a wait for a key gives
  // up after kIdleMilliseconds without one and runs `work` before it waits on.
  static constexpr int kIdleMilliseconds = 1000;
  void SetIdleWork(std::function<bool()> due, std::function<void()> work) {
    idle_due_ = std::move(due);
    idle_work_ = std::move(work);
  }
  // Work done in short slices while no key is there: while `due` says so, a
  // wait for a key looks at the keyboard between slices instead of waiting,
  // so that a key is taken at most one slice late.
  void SetBackgroundWork(std::function<bool()> due, std::function<void()> slice) {
    background_due_ = std::move(due);
    background_slice_ = std::move(slice);
  }

  // Everything sent to the terminal since the last TakeTranscript (tests).
  void KeepTranscript(bool keep) { keep_transcript_ = keep; }
  std::string TakeTranscript();

 private:
  KeyInput::Event TakeHeld();

  KeyInput& keys_;
  HostScreen& host_;
  Terminal terminal_;
  std::uint8_t lights_ = 0;
  std::function<void()> wake_hook_;
  std::function<bool()> idle_due_;
  std::function<void()> idle_work_;
  std::function<bool()> background_due_;
  std::function<void()> background_slice_;
  std::deque<KeyCode> held_;  // typed during long work, read next
  bool keep_transcript_ = false;
  std::string transcript_;
};

}  // namespace zek
