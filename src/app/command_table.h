#pragma once
// The function keys and the commands they run. The bindings are rows of data
// (key, modifier, command, help text); the dispatcher's tables are built
// from them, and the help pages and the key tables of the documentation read
// the same rows.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/key_code.h"
#include "help/help_pages.h"

namespace zek {

struct Editor;

using Command = void (*)(Editor&);

// CTRL wins when both are held; the order is that of the command tables.
enum class Modifier : std::uint8_t { kPlain, kShift, kCtrl };
inline constexpr std::size_t kModifierCount = 3;

constexpr Modifier ModifierOf(KeyCode code) {
  return code.ctrl() ? Modifier::kCtrl : code.shift() ? Modifier::kShift : Modifier::kPlain;
}

struct CommandRow {
  KeyCode key;  // the key alone (KeyCode::bare)
  Modifier modifier;
  Command command;  // never null: an unbound pair has no row
  // The function the command runs, as it is named in the source (the key
  // table of docs/keys.md names it and its file).
  std::string_view function;
  // What the help page says of the key with this modifier, without a "$".
  std::string_view help;
};

// Every bound key and modifier, in the order of the keys.
std::span<const CommandRow> CommandRows();

// The row of a key (modifiers and states of `key` play no part) with
// `modifier`, or null when the pair is unbound.
const CommandRow* FindCommandRow(KeyCode key, Modifier modifier);

// The help page's text for an unbound pair.
inline constexpr std::string_view kUnboundHelp = "Doesn't do anything.";
// The help page's text for a key with a modifier.
std::string_view HelpText(KeyCode key, Modifier modifier);

// The help pages' texts, read from the command table's rows.
class CommandTableHelp final : public KeyHelp {
 public:
  KeyHelpTexts TextsOf(KeyCode bareKey) const override {
    return {HelpText(bareKey, Modifier::kPlain), HelpText(bareKey, Modifier::kCtrl),
            HelpText(bareKey, Modifier::kShift)};
  }
};

// The dispatcher's tables, one per modifier: the function-key range (101h
// to 12Dh, odd codes: 23 slots), the keypad range (12Fh to 165h in steps of
// 3: 19 slots), and HELP and COMPOSE CHAR, which it reaches by comparison.
// Every entry runs something: an unbound pair beeps.
struct CommandTable {
  static constexpr int kFunctionSlots = 23;
  static constexpr int kKeypadSlots = 19;
  using FunctionSlots = std::array<Command, kFunctionSlots>;
  using KeypadSlots = std::array<Command, kKeypadSlots>;
  std::array<FunctionSlots, kModifierCount> function{};
  std::array<KeypadSlots, kModifierCount> keypad{};
  std::array<Command, kModifierCount> help{};
  std::array<Command, kModifierCount> compose{};
};

// Slots of the two ranges; -1 for a key outside the range.
int FunctionSlot(KeyCode bareKey);
int KeypadSlot(KeyCode bareKey);

CommandTable BuildCommandTable(std::span<const CommandRow> rows);
const CommandTable& TheCommandTable();

// Closes the open line unless the key is an unshifted keypad key, then runs
// the key's command.
void DispatchKey(Editor& editor, KeyCode key);
// The same with another table (tests).
void DispatchKey(Editor& editor, KeyCode key, const CommandTable& table);

}  // namespace zek
