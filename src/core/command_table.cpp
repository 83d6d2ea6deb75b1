/*
 * Turns a key press into the command it runs. DispatchKey drops the keyboard-state bits, closes an
 * open line where the key calls for it, picks the pair of tables for the modifier and hands the
 * bare code to RunSlot, which makes it an index. HELP and COMPOSE CHARACTER are dealt with before
 * that step. The shared table has a beep in its unassigned slots, so RunSlot can call what it
 * finds there without a null test.
 */
#include "core/command_table.h"

#include "core/editor.h"
#include "core/lifecycle.h"
#include "core/status_line.h"
#include "display/movement.h"
#include "edit/typing.h"
#include "files/save_file.h"

namespace zek {
namespace {

void Unbound(Editor& editor) { editor.console.Beep(); }

// The keypad's character keys type their characters, exactly as the same
// characters typed on the main keyboard.
template <char Ch>
void TypeKeypad(Editor& editor) {
  // The step through unsigned char keeps a character above 7Fh from being sign-extended into the
  // function and modifier bits where char is signed.
  TypeChar(editor, static_cast<KeyCode>(static_cast<unsigned char>(Ch)));
}

// Holds only for odd codes from kDo to kLeft: kUp gives (127h - 101h) / 2 = 19. kCompose, 102h,
// would round down to slot 0, which belongs to kDo, so RunSlot tests the step first.
constexpr int FunctionSlot(KeyCode code) { return (code - key::kDo) / 2; }
constexpr int KeypadSlot(KeyCode code) { return (code - key::kKeypad0) / 3; }

CommandTable BuildTable() {
  CommandTable t;
  // The fills come before the assignments below, which overwrite single slots; a slot left out
  // would otherwise stay a null pointer.
  t.plainFunction.fill(Unbound);
  t.shiftFunction.fill(Unbound);
  t.ctrlFunction.fill(Unbound);
  t.plainKeypad.fill(Unbound);
  t.shiftKeypad.fill(Unbound);
  t.ctrlKeypad.fill(Unbound);

  t.plainFunction[FunctionSlot(key::kCancel)] = CancelCommand;
  t.plainFunction[FunctionSlot(key::kInsert)] = ToggleInsertMode;
  t.plainFunction[FunctionSlot(key::kExit)] = SaveAndStay;
  t.shiftFunction[FunctionSlot(key::kExit)] = SaveAndQuit;

  // Movement: PREV SCREEN, NEXT SCREEN, the arrows, and RESUME.
  t.plainFunction[FunctionSlot(key::kPrevScreen)] = PrevScreen;
  t.shiftFunction[FunctionSlot(key::kPrevScreen)] = TopOfFile;
  t.ctrlFunction[FunctionSlot(key::kPrevScreen)] = UpUntilKey;
  t.plainFunction[FunctionSlot(key::kNextScreen)] = NextScreen;
  t.shiftFunction[FunctionSlot(key::kNextScreen)] = BottomOfFile;
  t.ctrlFunction[FunctionSlot(key::kNextScreen)] = DownUntilKey;
  t.plainFunction[FunctionSlot(key::kUp)] = LineUp;
  t.shiftFunction[FunctionSlot(key::kUp)] = TopOfScreen;
  t.ctrlFunction[FunctionSlot(key::kUp)] = TenLinesUp;
  t.plainFunction[FunctionSlot(key::kDown)] = LineDown;
  t.shiftFunction[FunctionSlot(key::kDown)] = BottomOfScreen;
  t.ctrlFunction[FunctionSlot(key::kDown)] = TenLinesDown;
  t.plainFunction[FunctionSlot(key::kRight)] = CharRight;
  t.shiftFunction[FunctionSlot(key::kRight)] = EndOfLine;
  t.ctrlFunction[FunctionSlot(key::kRight)] = WordRight;
  t.plainFunction[FunctionSlot(key::kLeft)] = CharLeft;
  t.shiftFunction[FunctionSlot(key::kLeft)] = StartOfLine;
  t.ctrlFunction[FunctionSlot(key::kLeft)] = WordLeft;
  t.plainFunction[FunctionSlot(key::kResume)] = GoToLine;

  // Only the plain keypad gets commands: with SHIFT or CTRL these keys keep the beep, as do PF1 to
  // PF4 and BREAK.
  t.plainKeypad[KeypadSlot(key::Keypad(0))] = TypeKeypad<'0'>;
  t.plainKeypad[KeypadSlot(key::Keypad(1))] = TypeKeypad<'1'>;
  t.plainKeypad[KeypadSlot(key::Keypad(2))] = TypeKeypad<'2'>;
  t.plainKeypad[KeypadSlot(key::Keypad(3))] = TypeKeypad<'3'>;
  t.plainKeypad[KeypadSlot(key::Keypad(4))] = TypeKeypad<'4'>;
  t.plainKeypad[KeypadSlot(key::Keypad(5))] = TypeKeypad<'5'>;
  t.plainKeypad[KeypadSlot(key::Keypad(6))] = TypeKeypad<'6'>;
  t.plainKeypad[KeypadSlot(key::Keypad(7))] = TypeKeypad<'7'>;
  t.plainKeypad[KeypadSlot(key::Keypad(8))] = TypeKeypad<'8'>;
  t.plainKeypad[KeypadSlot(key::Keypad(9))] = TypeKeypad<'9'>;
  t.plainKeypad[KeypadSlot(key::kKeypadDash)] = TypeKeypad<'-'>;
  t.plainKeypad[KeypadSlot(key::kKeypadComma)] = TypeKeypad<','>;
  t.plainKeypad[KeypadSlot(key::kKeypadPeriod)] = TypeKeypad<'.'>;
  t.plainKeypad[KeypadSlot(key::kKeypadEnter)] = TypeKeypad<'\r'>;
  return t;
}

// Runs the slot of `code` (the key without its modifier bits) in the two
// tables for its modifier; codes outside the key table are unbound.
void RunSlot(Editor& editor, KeyCode code,
             const std::array<Command, CommandTable::kFunctionSlots>& function,
             const std::array<Command, CommandTable::kKeypadSlots>& keypad) {
  // A code between two keys, such as 130h, fails the step test, and a character code, below 100h,
  // fails both ranges; either one beeps instead of indexing an array.
  if (code >= key::kKeypad0 && code <= key::kBreak && (code - key::kKeypad0) % 3 == 0) {
    keypad[KeypadSlot(code)](editor);
  } else if (code >= key::kDo && code <= key::kLeft && (code - key::kDo) % 2 == 0) {
    function[FunctionSlot(code)](editor);
  } else {
    Unbound(editor);
  }
}

}  // namespace

const CommandTable& TheCommandTable() {
  // Built on the first call and shared by later ones, so the reference stays valid for the rest of
  // the run.
  static const CommandTable table = BuildTable();
  return table;
}

void DispatchKey(Editor& editor, KeyCode key) { DispatchKey(editor, key, TheCommandTable()); }

void DispatchKey(Editor& editor, KeyCode key, const CommandTable& t) {
  key = static_cast<KeyCode>(key & 0x07FF);
  // The modifier bits are still in `key` here, so SHIFT with KEYPAD 0 is 32Fh, past kBreak, and
  // closes the line. Plain codes from 12Fh to 164h leave it open; BREAK closes it although it has
  // a keypad slot.
  if (editor.edit.lineOpen && (key < key::kKeypad0 || key >= key::kBreak)) CloseLine(editor);

  const KeyCode code = static_cast<KeyCode>(key & 0x01FF);
  // CTRL is tested first, so it wins when SHIFT is held too: 727h has both bits, its code is 127h,
  // and it runs TenLinesUp from the CTRL table.
  if (HasCtrl(key)) {
    if (code == key::kHelp) {
      Unbound(editor);
    } else if (code == key::kCompose) {
      Unbound(editor);  // transpose the two characters before the cursor
    } else {
      RunSlot(editor, code, t.ctrlFunction, t.ctrlKeypad);
    }
  } else if (HasShift(key)) {
    if (code == key::kHelp) {
      Unbound(editor);  // the notice screen
    } else if (code == key::kCompose) {
      Unbound(editor);  // transpose this line and the previous one
    } else {
      RunSlot(editor, code, t.shiftFunction, t.shiftKeypad);
    }
  } else {
    if (code == key::kHelp) {
      Unbound(editor);  // the help browser
    } else if (code == key::kCompose) {
      ComposeCharacter(editor);
    } else {
      RunSlot(editor, code, t.plainFunction, t.plainKeypad);
    }
  }
}

}  // namespace zek
