#pragma once
// The lists of keys built from the command table and the key decoder's
// names: the rows of the key index (CTRL HELP) and the first keys that
// `zek --help` prints. Nothing here names a key by hand, so neither list can
// disagree with what the keys do or with what a PC keyboard sends.
#include <span>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "help/key_index.h"

namespace zek {

// "EXIT", "SHIFT EXIT", "CTRL EXIT".
std::string EditorKeyName(KeyCode key, Modifier modifier);
// The PC key with its modifier held ("F10", "Shift-F10", "Ctrl-F10"); empty
// where a PC keyboard has none.
std::string PcKeyName(KeyCode key, Modifier modifier);
// The Alt layer's key ("Alt-x", "Alt-X", "Ctrl-Alt-x"; "Alt-5" or "Alt-y
// then 5" for the keypad, "Alt-Y then 5" with SHIFT); empty where there is
// none.
std::string AltKeyName(KeyCode key, Modifier modifier);

// One row for each bound pair of the command table, in its order.
std::vector<KeyIndexRow> KeyIndexRows(std::span<const CommandRow> rows);

// CTRL HELP: the key index of the command table.
void KeyIndexCommand(Editor& editor);

// What `zek --help` prints: the usage, the keys a newcomer needs first, the
// options and where to read more.
std::string UsageText();

}  // namespace zek
