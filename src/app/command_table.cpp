/*
 * Turns a key with its modifier into a call of an editor command. The rows of one constant array
 * hold key, modifier, command and help text, and everything else here is derived from them: the
 * help lookups search the rows directly, while dispatching goes through arrays of function
 * pointers built from them once. A key code passes through DispatchKey, which first closes an open
 * line where needed, then picks the arrays of the modifier and the slot computed from the code.
 * Each array is filled with a beeping command before the rows go in, so a call through it needs no
 * null test. A new binding is therefore a new row, as long as its key is HELP, COMPOSE CHAR or a
 * code with a slot.
 */
#include "app/command_table.h"

#include <algorithm>

#include "app/editor.h"
#include "app/key_lists.h"
#include "app/lifecycle.h"
#include "blocks/block_commands.h"
#include "blocks/disk_buffers.h"
#include "blocks/do_command.h"
#include "display/movement.h"
#include "display/status_line.h"
#include "edit/delete_chars.h"
#include "edit/erase.h"
#include "edit/remove_line.h"
#include "edit/transpose.h"
#include "edit/typing.h"
#include "edit/undo.h"
#include "files/file_name_entry.h"
#include "files/insert_file.h"
#include "files/save_file.h"
#include "help/help_pages.h"
#include "help/notice_screen.h"
#include "macros/macro_commands.h"
#include "options/options_dialog.h"
#include "print/print_commands.h"
#include "search/find_commands.h"
#include "search/replace_commands.h"
#include "shell/shell_escape.h"

namespace zek {
namespace {

// Stands in every table entry that no row claims, and RunSlot calls it directly for codes that
// have no slot at all.
void Unbound(Editor& editor) { editor.console.Beep(); }

// BREAK cancels prompts; in the main loop it has nothing to cancel.
void BreakInMainLoop(Editor& editor) { editor.console.Beep(); }

// The keypad's character keys type their characters, exactly as the same
// characters typed on the main keyboard.
template <std::uint8_t Ch>
void TypeKeypad(Editor& editor) {
  // The character is a template argument because a table entry is a bare function pointer and can
  // carry no data: each character gets a function of its own. The one editor serves as both of the
  // first two arguments.
  TypeChar(editor, editor, KeyCode::Character(Ch));
}

// HELP, with the pages' texts from this table.
void BrowseHelp(Document& document, Screen& screen) {
  // Holds no state: each text it gives is looked up in kRows through HelpText, so a changed row
  // shows in the help pages with no further edit.
  const CommandTableHelp help{};
  HelpBrowser(document, screen, help);
}

// These short names keep the rows below readable. The values behind them, 0, 1 and 2, are also the
// first index into the dispatcher's arrays, so the order of the enumerators matters.
constexpr Modifier kPlain = Modifier::kPlain;
constexpr Modifier kShift = Modifier::kShift;
constexpr Modifier kCtrl = Modifier::kCtrl;

// A row's command and the name of the function it runs.
#define ZEK_COMMAND(function) OnEditor<function>, #function

// Shared by the 24 macro rows: eight keys with three modifiers each, macros 0 to 23.
constexpr std::string_view kMacroHelp = "User-defineable macro.";

// The macro keys play macros 0-3 (F17 to F20) and 4-7 (PF1 to PF4), 8
// further with SHIFT and 16 with CTRL.
constexpr CommandRow kRows[] = {
    {key::kHelp, kPlain, ZEK_COMMAND(BrowseHelp), "Performs this help function."},
    // SHIFT HELP shows the notice screen, though its page says otherwise.
    {key::kHelp, kShift, ZEK_COMMAND(NoticeScreen), "Doesn't do anything."},
    {key::kHelp, kCtrl, ZEK_COMMAND(KeyIndexCommand), "List all keys and their PC keys."},
    {key::kDo, kPlain, ZEK_COMMAND(DoCommand), "Prefix for block operation commands."},
    {key::kDo, kShift, ZEK_COMMAND(SaveMacros),
     "Save the macro definitions in file \"MACROS.ZEK\"."},
    {key::kDo, kCtrl, ZEK_COMMAND(DefineMacro), "Define a user-defineable macro key."},
    {key::kCompose, kPlain, ZEK_COMMAND(ComposeCharacter), "Access extended character set."},
    {key::kCompose, kShift, ZEK_COMMAND(TransposeLines),
     "Transpose this line and the previous line."},
    {key::kCompose, kCtrl, ZEK_COMMAND(TransposeChars), "Transpose previous two characters."},
    {key::kPrintScreen, kPlain, ZEK_COMMAND(PrintScreen), "Print the screen."},
    {key::kPrintScreen, kShift, ZEK_COMMAND(PrintFile), "Print the entire file."},
    {key::kF4, kPlain, ZEK_COMMAND(EraseToEnd), "Erase everything from the cursor to end of file."},
    {key::kF4, kShift, ZEK_COMMAND(EraseAll),
     "Erase the entire file. \x1b[7m\x1b[1mBE CAREFUL!\x1b[0m"},
    {key::kF4, kCtrl, ZEK_COMMAND(EraseFromTop), "Erase everything from top of file to cursor."},
    {key::kInterrupt, kPlain, ZEK_COMMAND(ShellEscape),
     "Exit temporarily to the shell (Type exit to return)"},
    {key::kResume, kPlain, ZEK_COMMAND(GoToLine), "Go to a specified line number."},
    {key::kCancel, kPlain, ZEK_COMMAND(CancelCommand), "Abort edit session (file not saved)."},
    {key::kCancel, kShift, ZEK_COMMAND(UndoChange), "Undo the last change."},
    {key::kCancel, kCtrl, ZEK_COMMAND(RedoChange), "Redo the change undone last."},
    {key::kMainScreen, kPlain, ZEK_COMMAND(RenameCommand), "Change the working file name."},
    {key::kMainScreen, kShift, ZEK_COMMAND(OptionsDialog), "Toggle various options."},
    {key::kExit, kPlain, ZEK_COMMAND(SaveAndStay), "Save file and stay in editor."},
    {key::kExit, kShift, ZEK_COMMAND(SaveAndQuit), "Save file and quit."},
    {key::kAddtnlOptions, kPlain, ZEK_COMMAND(WildFind), "Search for a string, with wild cards."},
    {key::kAddtnlOptions, kShift, ZEK_COMMAND(WildReplace),
     "Find and replace a string, with wild cards."},
    {key::kAddtnlOptions, kCtrl, ZEK_COMMAND(WildFindAgain),
     "Search for the same string again, with wild cards."},
    {key::kF17, kPlain, ZEK_COMMAND(PlayMacroSlot<0>), kMacroHelp},
    {key::kF17, kShift, ZEK_COMMAND(PlayMacroSlot<8>), kMacroHelp},
    {key::kF17, kCtrl, ZEK_COMMAND(PlayMacroSlot<16>), kMacroHelp},
    {key::kF18, kPlain, ZEK_COMMAND(PlayMacroSlot<1>), kMacroHelp},
    {key::kF18, kShift, ZEK_COMMAND(PlayMacroSlot<9>), kMacroHelp},
    {key::kF18, kCtrl, ZEK_COMMAND(PlayMacroSlot<17>), kMacroHelp},
    {key::kF19, kPlain, ZEK_COMMAND(PlayMacroSlot<2>), kMacroHelp},
    {key::kF19, kShift, ZEK_COMMAND(PlayMacroSlot<10>), kMacroHelp},
    {key::kF19, kCtrl, ZEK_COMMAND(PlayMacroSlot<18>), kMacroHelp},
    {key::kF20, kPlain, ZEK_COMMAND(PlayMacroSlot<3>), kMacroHelp},
    {key::kF20, kShift, ZEK_COMMAND(PlayMacroSlot<11>), kMacroHelp},
    {key::kF20, kCtrl, ZEK_COMMAND(PlayMacroSlot<19>), kMacroHelp},
    {key::kFind, kPlain, ZEK_COMMAND(FindString), "Find a string."},
    {key::kFind, kShift, ZEK_COMMAND(FindReplace), "Find and replace a string."},
    {key::kFind, kCtrl, ZEK_COMMAND(FindAgain), "Find the same string again."},
    {key::kInsert, kPlain, ZEK_COMMAND(ToggleInsertMode), "Toggle insert mode."},
    {key::kInsert, kShift, ZEK_COMMAND(InsertFileCommand), "Insert a file at the cursor position."},
    {key::kInsert, kCtrl, ZEK_COMMAND(InsertBufferCommand),
     "Insert a buffer at the cursor position."},
    {key::kRemove, kPlain, ZEK_COMMAND(RemoveChar), "Remove character."},
    {key::kRemove, kShift, ZEK_COMMAND(RemoveLine), "Remove line."},
    {key::kRemove, kCtrl, ZEK_COMMAND(RemoveWord), "Remove word."},
    {key::kSelect, kPlain, ZEK_COMMAND(BeginBlock), "Begin block definition."},
    {key::kSelect, kShift, ZEK_COMMAND(UndefineBlock), "Un-define block."},
    {key::kSelect, kCtrl, ZEK_COMMAND(EndBlock), "End block definition."},
    {key::kPrevScreen, kPlain, ZEK_COMMAND(PrevScreen), "Display previous screen."},
    {key::kPrevScreen, kShift, ZEK_COMMAND(TopOfFile), "Go to top of file."},
    {key::kPrevScreen, kCtrl, ZEK_COMMAND(UpUntilKey), "Go up until any key is pressed."},
    {key::kNextScreen, kPlain, ZEK_COMMAND(NextScreen), "Display next screen."},
    {key::kNextScreen, kShift, ZEK_COMMAND(BottomOfFile), "Go to bottom of file."},
    {key::kNextScreen, kCtrl, ZEK_COMMAND(DownUntilKey), "Go down until any key is pressed."},
    {key::kUp, kPlain, ZEK_COMMAND(LineUp), "Go up one line."},
    {key::kUp, kShift, ZEK_COMMAND(TopOfScreen), "Go to top of screen."},
    {key::kUp, kCtrl, ZEK_COMMAND(TenLinesUp), "Go up 11 lines."},
    {key::kDown, kPlain, ZEK_COMMAND(LineDown), "Go down one line."},
    {key::kDown, kShift, ZEK_COMMAND(BottomOfScreen), "Go to bottom of screen."},
    {key::kDown, kCtrl, ZEK_COMMAND(TenLinesDown), "Go down 11 lines."},
    {key::kRight, kPlain, ZEK_COMMAND(CharRight), "Go to next character."},
    {key::kRight, kShift, ZEK_COMMAND(EndOfLine), "Go to end of line."},
    {key::kRight, kCtrl, ZEK_COMMAND(WordRight), "Go to next word."},
    {key::kLeft, kPlain, ZEK_COMMAND(CharLeft), "Go to previous character."},
    {key::kLeft, kShift, ZEK_COMMAND(StartOfLine), "Go to beginning of line."},
    {key::kLeft, kCtrl, ZEK_COMMAND(WordLeft), "Go to previous word."},
    {key::Keypad(0), kPlain, ZEK_COMMAND(TypeKeypad<'0'>), "Enter a \"0\"."},
    {key::Keypad(1), kPlain, ZEK_COMMAND(TypeKeypad<'1'>), "Enter a \"1\"."},
    {key::Keypad(2), kPlain, ZEK_COMMAND(TypeKeypad<'2'>), "Enter a \"2\"."},
    {key::Keypad(3), kPlain, ZEK_COMMAND(TypeKeypad<'3'>), "Enter a \"3\"."},
    {key::Keypad(4), kPlain, ZEK_COMMAND(TypeKeypad<'4'>), "Enter a \"4\"."},
    {key::Keypad(5), kPlain, ZEK_COMMAND(TypeKeypad<'5'>), "Enter a \"5\"."},
    {key::Keypad(6), kPlain, ZEK_COMMAND(TypeKeypad<'6'>), "Enter a \"6\"."},
    {key::Keypad(7), kPlain, ZEK_COMMAND(TypeKeypad<'7'>), "Enter a \"7\"."},
    {key::Keypad(8), kPlain, ZEK_COMMAND(TypeKeypad<'8'>), "Enter a \"8\"."},
    {key::Keypad(9), kPlain, ZEK_COMMAND(TypeKeypad<'9'>), "Enter a \"9\"."},
    {key::kKeypadDash, kPlain, ZEK_COMMAND(TypeKeypad<'-'>), "Enter a \"-\"."},
    {key::kKeypadComma, kPlain, ZEK_COMMAND(TypeKeypad<','>), "Enter a \",\"."},
    {key::kKeypadPeriod, kPlain, ZEK_COMMAND(TypeKeypad<'.'>), "Enter a \".\"."},
    {key::kKeypadEnter, kPlain, ZEK_COMMAND(TypeKeypad<chr::kReturn>), "Same as <RETURN>."},
    {key::kPF1, kPlain, ZEK_COMMAND(PlayMacroSlot<4>), kMacroHelp},
    {key::kPF1, kShift, ZEK_COMMAND(PlayMacroSlot<12>), kMacroHelp},
    {key::kPF1, kCtrl, ZEK_COMMAND(PlayMacroSlot<20>), kMacroHelp},
    {key::kPF2, kPlain, ZEK_COMMAND(PlayMacroSlot<5>), kMacroHelp},
    {key::kPF2, kShift, ZEK_COMMAND(PlayMacroSlot<13>), kMacroHelp},
    {key::kPF2, kCtrl, ZEK_COMMAND(PlayMacroSlot<21>), kMacroHelp},
    {key::kPF3, kPlain, ZEK_COMMAND(PlayMacroSlot<6>), kMacroHelp},
    {key::kPF3, kShift, ZEK_COMMAND(PlayMacroSlot<14>), kMacroHelp},
    {key::kPF3, kCtrl, ZEK_COMMAND(PlayMacroSlot<22>), kMacroHelp},
    {key::kPF4, kPlain, ZEK_COMMAND(PlayMacroSlot<7>), kMacroHelp},
    {key::kPF4, kShift, ZEK_COMMAND(PlayMacroSlot<15>), kMacroHelp},
    {key::kPF4, kCtrl, ZEK_COMMAND(PlayMacroSlot<23>), kMacroHelp},
    {key::kBreak, kPlain, ZEK_COMMAND(BreakInMainLoop), "Cancel a command."},
};

#undef ZEK_COMMAND

// A bound pair always runs its command: the dispatcher calls what it finds
// (the command table's test holds every row to that; a sanitized build
// cannot compare function addresses at compile time).

constexpr std::size_t Index(Modifier m) { return static_cast<std::size_t>(m); }

// Runs the slot of `bare` (the key without its modifier bits) in the two
// tables for its modifier; codes outside the key table are unbound.
void RunSlot(Editor& editor, KeyCode bare, const CommandTable::FunctionSlots& function,
             const CommandTable::KeypadSlots& keypad) {
  // The two ranges do not overlap (the function keys end at 12Dh, the keypad starts at 12Fh), so a
  // code has a slot in one of them at most and the order of the two tests does not change the
  // result.
  if (const int slot = KeypadSlot(bare); slot >= 0) {
    keypad[static_cast<std::size_t>(slot)](editor);
  } else if (const int slot = FunctionSlot(bare); slot >= 0) {
    // The slot is 0 to 22 here, since FunctionSlot gives -1 for everything else, so the cast and
    // the index stay in range.
    function[static_cast<std::size_t>(slot)](editor);
  } else {
    // Reached by plain characters and by function codes between or beyond the slots, such as 102h
    // or 130h.
    Unbound(editor);
  }
}

// Only the unshifted keypad keys KEYPAD 0 to PF4 leave the line open: they
// type characters or start a macro. `key` has no further states.
bool LeavesLineOpen(KeyCode key) {
  // BREAK is the last keypad slot, but the strict upper bound leaves it out, so it closes the
  // line. So does SHIFT PF1, while PF1 alone leaves it open.
  return key.isFunction() && !key.shift() && !key.ctrl() && key.low() >= key::kKeypad0.low() &&
         key.low() < key::kBreak.low();
}

}  // namespace

// The span looks into a constant array that lives as long as the program, so callers may keep it.
std::span<const CommandRow> CommandRows() { return kRows; }

const CommandRow* FindCommandRow(KeyCode key, Modifier modifier) {
  // Takes the first row that matches, whereas BuildCommandTable lets a later row overwrite an
  // earlier one. A pair must therefore have one row only, or its help would describe another
  // command than the one that runs.
  const auto row = std::find_if(std::begin(kRows), std::end(kRows), [&](const CommandRow& r) {
    return r.key == key.bare() && r.modifier == modifier;
  });
  return row == std::end(kRows) ? nullptr : &*row;
}

std::string_view HelpText(KeyCode key, Modifier modifier) {
  // The text alone does not tell whether a pair is bound: SHIFT HELP has a row, yet its text is
  // the same as kUnboundHelp. Use FindCommandRow for that question.
  const CommandRow* row = FindCommandRow(key, modifier);
  return row ? row->help : kUnboundHelp;
}

int FunctionSlot(KeyCode bareKey) {
  // Slots count from DO, the lowest code of the range: 101h gives 0, 103h gives 1, and LEFT at
  // 12Dh gives 44 / 2 = 22, the last.
  const int fromDo = bareKey.low() - key::kDo.low();
  // The upper bound is needed besides the parity test: KEYPAD 0 at 12Fh is also an even distance
  // from DO and would give 23, one past the array. A character's low byte can fall in the range
  // too, hence the test for a function key.
  if (!bareKey.isFunction() || bareKey.low() > key::kLeft.low() || fromDo < 0 || fromDo % 2 != 0) {
    return -1;
  }
  return fromDo / 2;
}

int KeypadSlot(KeyCode bareKey) {
  // The keypad codes lie three apart: 12Fh gives 0, 132h gives 1, and BREAK at 165h gives 54 / 3 =
  // 18, the last slot.
  const int fromKeypad0 = bareKey.low() - key::kKeypad0.low();
  // The test for a negative distance cannot be left to the remainder: 12Ch lies 3 below KEYPAD 0,
  // and -3 % 3 is 0 in C++.
  if (!bareKey.isFunction() || bareKey.low() > key::kBreak.low() || fromKeypad0 < 0 ||
      fromKeypad0 % 3 != 0) {
    return -1;
  }
  return fromKeypad0 / 3;
}

CommandTable BuildCommandTable(std::span<const CommandRow> rows) {
  CommandTable t;
  // A new CommandTable holds null pointers. Filling all four members before the rows are read is
  // what makes every entry callable, whichever rows are passed.
  for (auto& slots : t.function) slots.fill(Unbound);
  for (auto& slots : t.keypad) slots.fill(Unbound);
  t.help.fill(Unbound);
  t.compose.fill(Unbound);
  for (const CommandRow& row : rows) {
    const Command command = row.command;
    const std::size_t m = Index(row.modifier);
    // HELP and COMPOSE CHAR are matched by their codes, as in DispatchKey; the two places must
    // agree. A row whose key fits none of the four cases is passed over without an error.
    if (row.key == key::kHelp) {
      t.help[m] = command;
    } else if (row.key == key::kCompose) {
      t.compose[m] = command;
    } else if (const int slot = KeypadSlot(row.key); slot >= 0) {
      // BREAK without a modifier goes to keypad[0][18]; with SHIFT or CTRL it has no row, so those
      // entries keep the beep.
      t.keypad[m][static_cast<std::size_t>(slot)] = command;
    } else if (const int slot = FunctionSlot(row.key); slot >= 0) {
      // CTRL DO, for example, sets function[2][0] to DefineMacro.
      t.function[m][static_cast<std::size_t>(slot)] = command;
    }
  }
  return t;
}

const CommandTable& TheCommandTable() {
  // Built at the first call and kept for the rest of the run, so later keys cost only the lookup.
  static const CommandTable table = BuildCommandTable(kRows);
  return table;
}

void DispatchKey(Editor& editor, KeyCode key) { DispatchKey(editor, key, TheCommandTable()); }

void DispatchKey(Editor& editor, KeyCode key, const CommandTable& t) {
  // Must come first: LeavesLineOpen and the comparisons below expect a code without the state
  // bits.
  key = key.withoutStates();
  // Done before the command runs, so that the command finds the line closed. The table is not
  // consulted, so an unbound key closes the line as well and then beeps.
  if (editor.edit.lineOpen && !LeavesLineOpen(key)) CloseLine(editor, editor);

  // CTRL wins over SHIFT; HELP and COMPOSE CHAR have no slots.
  const std::size_t m = Index(ModifierOf(key));
  // From here the modifier lives only in m. DO with both SHIFT and CTRL gives m = 2 and slot 0,
  // and so runs DefineMacro.
  const KeyCode bare = key.bare();
  if (bare == key::kHelp) {
    t.help[m](editor);
  } else if (bare == key::kCompose) {
    t.compose[m](editor);
  } else {
    // Only the arrays of this modifier are handed on, which is why RunSlot needs no modifier of
    // its own.
    RunSlot(editor, bare, t.function[m], t.keypad[m]);
  }
}

}  // namespace zek
