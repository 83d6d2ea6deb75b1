#include "blocks/do_command.h"

#include "blocks/block_commands.h"
#include "blocks/block_copy.h"
#include "blocks/block_print.h"
#include "blocks/block_remove.h"
#include "blocks/block_start.h"
#include "blocks/disk_buffers.h"
#include "blocks/do_help.h"
#include "display/message_area.h"
#include "editor/editor.h"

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

void CopyBlockHere(Document& document, Screen& screen) {
  CopyBlock(document, screen);
  RecordsChanged(document);
}

void RemoveWholeBlock(Document& document, Screen& screen) {
  RemoveBlock(document, screen);
  RecordsChanged(document);
}

// The disk-buffer rows: PF1 to PF4 append the block to a buffer, SHIFT PF1
// to SHIFT PF4 replace the buffer with it.
template <int Buffer>
void AppendToBuffer(Document& document, Screen& screen, DiskBuffers& buffers) {
  AppendBlockToBuffer(document, screen, buffers, Buffer);
}
template <int Buffer>
void ReplaceBuffer(Editor& editor) {
  WriteBlockToBuffer(editor, Buffer);
}

constexpr Match kAny = Match::kAnyModifier;
constexpr Match kExact = Match::kExactly;

constexpr DoRow kDoRows[] = {
    {key::kHelp, kAny, OnEditor<ShowDoHelp>},
    {key::kFind, kAny, OnEditor<GoToBlockStart>},
    {key::kInsert, kAny, OnEditor<CopyBlockHere>},
    {key::kRemove, kAny, OnEditor<RemoveWholeBlock>},
    {key::kPrintScreen, kAny, OnEditor<PrintBlock>},
    {key::kPF1, kExact, OnEditor<AppendToBuffer<0>>},
    {key::kPF2, kExact, OnEditor<AppendToBuffer<1>>},
    {key::kPF3, kExact, OnEditor<AppendToBuffer<2>>},
    {key::kPF4, kExact, OnEditor<AppendToBuffer<3>>},
    {key::kPF1.withShift(), kExact, OnEditor<ReplaceBuffer<0>>},
    {key::kPF2.withShift(), kExact, OnEditor<ReplaceBuffer<1>>},
    {key::kPF3.withShift(), kExact, OnEditor<ReplaceBuffer<2>>},
    {key::kPF4.withShift(), kExact, OnEditor<ReplaceBuffer<3>>},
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
    CloseMessageArea(editor, editor);
  } else {
    CloseMessageArea(editor, editor);
    editor.console.Beep();
  }
}

}  // namespace zek
