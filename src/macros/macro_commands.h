#pragma once
// The macro keys' commands: CTRL DO records a macro on one of the 24 keys,
// SHIFT DO writes them all to the macro file, and each key plays its own.
// Playing runs nothing itself: ReadKey hands out the recorded keys, so the
// main loop, the commands and their prompts take them as typed.
namespace zek {

struct Document;
struct Screen;
struct StartupPlace;
struct MacroTable;

// CTRL DO: asks for the macro key, then records the keys typed up to CTRL
// RETURN into its slot.
void DefineMacro(Document& document, Screen& screen, MacroTable& macros);
// Fills the slot from the keyboard (or from a playing macro), echoing each
// key after the recording prompt. DEL takes the last key back.
void RecordMacro(Screen& screen, MacroTable& macros, int slot);
// SHIFT DO.
void SaveMacros(Document& document, Screen& screen, StartupPlace& startup, MacroTable& macros);
// Starts the slot's keys, in place of a macro playing now; an empty slot
// beeps and plays nothing.
void PlayMacro(Screen& screen, MacroTable& macros, int slot);

// The command of one macro key, for the command table.
template <int Slot>
void PlayMacroSlot(Screen& screen, MacroTable& macros) {
  PlayMacro(screen, macros, Slot);
}

}  // namespace zek
