#pragma once
// The macro keys' commands: CTRL DO records a macro on one of the 24 keys,
// SHIFT DO writes them all to the macro file, and each key plays its own.
// Playing runs nothing itself: ReadKey hands out the recorded keys, so the
// main loop, the commands and their prompts take them as typed.
namespace zek {

struct Editor;

// CTRL DO: asks for the macro key, then records the keys typed up to CTRL
// RETURN into its slot.
void DefineMacro(Editor& editor);
// Fills the slot from the keyboard (or from a playing macro), echoing each
// key after the recording prompt. DEL takes the last key back.
void RecordMacro(Editor& editor, int slot);
// SHIFT DO.
void SaveMacros(Editor& editor);
// Starts the slot's keys, in place of a macro playing now; an empty slot
// beeps and plays nothing.
void PlayMacro(Editor& editor, int slot);

// The command of one macro key, for the command table.
template <int Slot>
void PlayMacroSlot(Editor& editor) {
  PlayMacro(editor, Slot);
}

}  // namespace zek
