#pragma once
// The page the help browser shows for a function key: its name, what it does
// alone, with CTRL and with SHIFT, and the PC keys that give it. The texts
// are the command table's and the PC keys the key decoder's, so the pages
// cannot disagree with what the keys do, nor with the keys a PC sends.
#include <string>
#include <string_view>

#include "console/key_code.h"

namespace zek {

struct Document;
struct Screen;

// What a key does alone, with CTRL and with SHIFT, as its help page says.
struct KeyHelpTexts {
  std::string_view plain;
  std::string_view ctrl;
  std::string_view shift;
};

// The keys' help texts; the command table holds them and the app wires it.
class KeyHelp {
 public:
  virtual ~KeyHelp() = default;
  // `bareKey` without modifiers or states.
  virtual KeyHelpTexts TextsOf(KeyCode bareKey) const = 0;
};

struct HelpPage {
  std::string_view name;  // empty for a code the keyboard does not deliver
  std::string_view plain;
  std::string_view ctrl;
  std::string_view shift;
  // The PC and Alt keys: "F10 or Alt-x".
  std::string pcKeys;
};

// Modifiers and states of `key` play no part.
HelpPage HelpPageFor(const KeyHelp& help, KeyCode key);

// The page's rows and columns.
inline constexpr int kPagePlainRow = 7;
inline constexpr int kPageCtrlRow = 10;
inline constexpr int kPageShiftRow = 13;
inline constexpr int kPagePcRow = 16;
inline constexpr int kPageNameColumn = 10;
inline constexpr int kPageTextColumn = 25;

// Draws the page of `key` on the cleared text area.
void DrawHelpPage(Screen& screen, const KeyHelp& help, KeyCode key);

// HELP: every function key pressed shows its page; a character key leaves.
void HelpBrowser(Document& document, Screen& screen, const KeyHelp& help);

}  // namespace zek
