#include "blocks/do_command.h"

#include <type_traits>

#include "blocks/block_commands.h"
#include "blocks/block_copy.h"
#include "blocks/block_print.h"
#include "blocks/block_remove.h"
#include "blocks/block_start.h"
#include "blocks/disk_buffers.h"
#include "blocks/do_help.h"
#include "display/message_area.h"
#include "display/screen.h"
#include "macros/macro_table.h"
#include "platform/platform.h"
#include "text/document.h"

namespace zek {
namespace {

constexpr char kDoWhat[] = "\x1b[1mDo what?\x1b[0m$";

// How a row of the DO table matches the key after DO: by its key whatever
// SHIFT and CTRL say, or exactly (the disk-buffer keys, where SHIFT chooses
// another operation and CTRL none).
enum class Match { kAnyModifier, kExactly };

// What the DO commands take between them, so that the rows share one type.
struct DoParts {
  Document& document;
  Screen& screen;
  MacroTable& macros;
  DiskBuffers& buffers;
  Platform& platform;
};

template <typename Part>
Part& PartOf(DoParts& parts) {
  if constexpr (std::is_same_v<Part, Document>) {
    return parts.document;
  } else if constexpr (std::is_same_v<Part, Screen>) {
    return parts.screen;
  } else if constexpr (std::is_same_v<Part, DiskBuffers>) {
    return parts.buffers;
  } else if constexpr (std::is_same_v<Part, MacroTable>) {
    return parts.macros;
  } else {
    static_assert(std::is_same_v<Part, Platform>);
    return parts.platform;
  }
}

template <typename... Parts>
void RunOnParts(void (*command)(Parts&...), DoParts& parts) {
  command(PartOf<Parts>(parts)...);
}

// A DO command of some of the parts as a row's command.
template <auto command>
void OnDoParts(DoParts& parts) {
  RunOnParts(command, parts);
}

struct DoRow {
  KeyCode key;
  Match match;
  void (*run)(DoParts&);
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
void ReplaceBuffer(Document& document, Screen& screen, DiskBuffers& buffers) {
  WriteBlockToBuffer(document, screen, buffers, Buffer);
}

constexpr Match kAny = Match::kAnyModifier;
constexpr Match kExact = Match::kExactly;

constexpr DoRow kDoRows[] = {
    {key::kHelp, kAny, OnDoParts<ShowDoHelp>},
    {key::kFind, kAny, OnDoParts<GoToBlockStart>},
    {key::kInsert, kAny, OnDoParts<CopyBlockHere>},
    {key::kRemove, kAny, OnDoParts<RemoveWholeBlock>},
    {key::kPrintScreen, kAny, OnDoParts<PrintBlock>},
    {key::kPF1, kExact, OnDoParts<AppendToBuffer<0>>},
    {key::kPF2, kExact, OnDoParts<AppendToBuffer<1>>},
    {key::kPF3, kExact, OnDoParts<AppendToBuffer<2>>},
    {key::kPF4, kExact, OnDoParts<AppendToBuffer<3>>},
    {key::kPF1.withShift(), kExact, OnDoParts<ReplaceBuffer<0>>},
    {key::kPF2.withShift(), kExact, OnDoParts<ReplaceBuffer<1>>},
    {key::kPF3.withShift(), kExact, OnDoParts<ReplaceBuffer<2>>},
    {key::kPF4.withShift(), kExact, OnDoParts<ReplaceBuffer<3>>},
};

bool Matches(const DoRow& row, KeyCode key) {
  if (row.match == Match::kExactly) return key == row.key;
  return key.isFunction() && key.low() == row.key.low();
}

}  // namespace

void DoCommand(Document& document, Screen& screen, MacroTable& macros, DiskBuffers& buffers,
               Platform& platform) {
  if (!BlockDefined(document)) {
    screen.console.Beep();
    return;
  }
  OpenMessageArea(screen);
  screen.console.PutString(kDoWhat);
  // The key and its SHIFT and CTRL, without the keyboard's further states.
  const KeyCode key = ReadKey(screen).withoutStates();
  for (const DoRow& row : kDoRows) {
    if (Matches(row, key)) {
      DoParts parts{document, screen, macros, buffers, platform};
      row.run(parts);
      return;
    }
  }
  if (key.isFunction()) {
    screen.console.Beep();
    CloseMessageArea(document, screen);
  } else {
    CloseMessageArea(document, screen);
    screen.console.Beep();
  }
}

}  // namespace zek
