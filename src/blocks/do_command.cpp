#include "blocks/do_command.h"

#include "blocks/block_commands.h"
#include "blocks/block_operations.h"
#include "core/editor.h"
#include "display/message_area.h"

namespace zek {
namespace {

constexpr char kDoWhat[] = "\x1b[1mDo what?\x1b[0m$";

// How a row of the DO table matches the key after DO: by its key whatever
// SHIFT and CTRL say, or exactly (the disk-buffer keys, where SHIFT chooses
// another operation and CTRL none).
enum class Match { kAnyModifier, kExactly };

struct DoRow {
  KeyCode key;
  Match match;
  void (*run)(Editor&);
};

void CopyBlockHere(Editor& editor) {
  CopyBlock(editor);
  RecordsChanged(editor);
}

void RemoveWholeBlock(Editor& editor) {
  RemoveBlock(editor);
  RecordsChanged(editor);
}

// The disk-buffer rows: they append (PF1 to PF4) or replace (SHIFT PF1 to
// SHIFT PF4) a buffer once the buffers are wired in.
void DiskBufferNotWired(Editor& editor) {
  CloseMessageArea(editor);
  editor.console.Beep();
}

constexpr Match kAny = Match::kAnyModifier;
constexpr Match kExact = Match::kExactly;

constexpr DoRow kDoRows[] = {
    {key::kHelp, kAny, ShowDoHelp},
    {key::kFind, kAny, GoToBlockStart},
    {key::kInsert, kAny, CopyBlockHere},
    {key::kRemove, kAny, RemoveWholeBlock},
    {key::kPrintScreen, kAny, PrintBlock},
    {key::kPF1, kExact, DiskBufferNotWired},
    {key::kPF2, kExact, DiskBufferNotWired},
    {key::kPF3, kExact, DiskBufferNotWired},
    {key::kPF4, kExact, DiskBufferNotWired},
    {key::kPF1.withShift(), kExact, DiskBufferNotWired},
    {key::kPF2.withShift(), kExact, DiskBufferNotWired},
    {key::kPF3.withShift(), kExact, DiskBufferNotWired},
    {key::kPF4.withShift(), kExact, DiskBufferNotWired},
};

bool Matches(const DoRow& row, KeyCode key) {
  if (row.match == Match::kExactly) return key == row.key;
  return key.isFunction() && key.low() == row.key.low();
}

}  // namespace

void DoCommand(Editor& editor) {
  if (!BlockDefined(editor)) {
    editor.console.Beep();
    return;
  }
  OpenMessageArea(editor);
  editor.console.PutString(kDoWhat);
  // The key and its SHIFT and CTRL, without the keyboard's further states.
  const KeyCode key = ReadKey(editor).withoutStates();
  for (const DoRow& row : kDoRows) {
    if (Matches(row, key)) {
      row.run(editor);
      return;
    }
  }
  if (key.isFunction()) {
    editor.console.Beep();
    CloseMessageArea(editor);
  } else {
    CloseMessageArea(editor);
    editor.console.Beep();
  }
}

}  // namespace zek
