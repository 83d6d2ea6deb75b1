#pragma once
// The screen: the console and what the display keeps of row 24 between
// keys, and the way to the next key. Every command that draws or asks
// takes it.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/console.h"
#include "console/key_code.h"

namespace zek {

// Where keys come from: the playing macro, else the keyboard (the app
// wires it; a test may feed its own).
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual KeyCode NextKey() = 0;
};

struct Screen {
  Screen(Console& console, KeySource& keys) : console(console), keys(keys) {}
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  Console& console;
  KeySource& keys;

  // The places of the screen at its size now (the console's geometry).
  int textRows() const { return console.geometry().textRows(); }
  // The text area takes every column: 1 to this one.
  int textColumns() const { return console.geometry().columns(); }
  int ruleRow() const { return console.geometry().ruleRow(); }
  int statusRow() const { return console.geometry().statusRow(); }
  int middleRow() const { return console.geometry().middleRow(); }

  // A message standing on row 24 in place of the file name (ShowRowMessage),
  // and whether the current key has shown it; one that no key showed again
  // gives way to the status once the key is done.
  const char* rowMessage = nullptr;
  bool rowMessageKept = false;
  const char* rowMessageDrawn = nullptr;

  // The last redisplay left rows empty whose lines were not in memory (the
  // screen's lines added up to more than the window holds); once text has
  // come in since (pageIns then), the screen is drawn again.
  bool screenShort = false;
  unsigned long pageInsWhenShown = 0;

  // A fixed screen (a help page, a dialog, a message that waits) stands over
  // the text area: set when such a screen erases it, cleared by the
  // redisplay that brings the text back. A change of size then keeps the
  // screen's cells instead of drawing the text.
  bool textAreaCovered = false;

  // The length of the match that replace with confirmation shows
  // emphasised while it asks (0 when none): a resize then draws the text
  // area anew and the emphasis with it.
  std::uint32_t matchEmphasized = 0;

  // The size ZEKSIZE asks for, if any: the screen keeps it on a larger host.
  std::optional<ScreenGeometry> sizeAsked;

  // Cells of row 24 the line and column display took when last drawn: a
  // line number of more than six digits widens it.
  std::size_t lineColumnCells = 26;

  // A key read while a character's keys were read back (ReadCharacter) that
  // was not one of them: the next read takes it.
  std::optional<KeyCode> keyGivenBack;
};

// The next key as it came: the one given back, else from the playing macro,
// else from the keyboard.
inline KeyCode NextKeyAsItCame(Screen& screen) {
  if (screen.keyGivenBack) {
    const KeyCode key = *screen.keyGivenBack;
    screen.keyGivenBack.reset();
    return key;
  }
  return screen.keys.NextKey();
}

// The next key. A byte that continues a character reaches a reader only
// when the character's lead went to a reader that did not read it whole
// (one that waits for any key): the rest of that character is dropped.
inline KeyCode ReadKey(Screen& screen) {
  for (;;) {
    const KeyCode key = NextKeyAsItCame(screen);
    if (!key.continuesCharacter()) return key;
  }
}

}  // namespace zek
