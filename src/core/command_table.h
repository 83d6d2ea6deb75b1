#pragma once
// The function keys and the commands they run.
#include <array>

#include "core/key_code.h"

namespace zek {

struct Editor;

using Command = void (*)(Editor&);

// Six tables: the function-key range (101h to 12Dh, odd codes: 23 slots) and
// the keypad range (12Fh to 165h in steps of 3: 19 slots), each plain, with
// SHIFT and with CTRL. HELP and COMPOSE CHARACTER have no slots.
struct CommandTable {
  static constexpr int kFunctionSlots = 23;
  static constexpr int kKeypadSlots = 19;
  std::array<Command, kFunctionSlots> plainFunction{};
  std::array<Command, kFunctionSlots> shiftFunction{};
  std::array<Command, kFunctionSlots> ctrlFunction{};
  std::array<Command, kKeypadSlots> plainKeypad{};
  std::array<Command, kKeypadSlots> shiftKeypad{};
  std::array<Command, kKeypadSlots> ctrlKeypad{};
};

const CommandTable& TheCommandTable();

// Closes the open line unless the key is an unshifted keypad key, then runs
// the key's command.
void DispatchKey(Editor& editor, KeyCode key);
// The same with another table (tests).
void DispatchKey(Editor& editor, KeyCode key, const CommandTable& table);

}  // namespace zek
