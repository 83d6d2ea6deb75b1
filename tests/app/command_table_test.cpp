// Every function key, alone, with SHIFT and with CTRL, reaches its slot and
// its row of the command table; unbound pairs beep.
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness/harness.h"

namespace zek::testing {
namespace {

constexpr std::array<Modifier, kModifierCount> kModifiers = {Modifier::kPlain, Modifier::kShift,
                                                             Modifier::kCtrl};

// Puts the modifier into the key code itself, the form the dispatcher takes; row lookups take the
// bare key and the modifier apart.
KeyCode WithModifier(KeyCode key, Modifier m) {
  switch (m) {
    case Modifier::kPlain: return key;
    case Modifier::kShift: return key.withShift();
    case Modifier::kCtrl: return key.withCtrl();
  }
  // Reached only by a value outside the three cases, which an enum can hold; without it such a
  // value would run off the end of the function.
  return key;
}

std::string Describe(KeyCode key) {
  return std::string(KeyName(key)) + (key.shift() ? " +SHIFT" : "") + (key.ctrl() ? " +CTRL" : "") +
         " (" + std::to_string(key.word()) + ")";
}

// A command that writes which table and slot ran into the terminal output.
template <int Table, int Slot>
void Record(Editor& editor) {
  // The numbers are template arguments because a command receives nothing but the editor: each
  // pair has to be a function of its own.
  editor.console.PutBytes("<" + std::to_string(Table) + ":" + std::to_string(Slot) + ">");
}

// The fold over the comma assigns one slot after another. Fill<3> on a keypad table sets slots[5]
// to Record<3, 5>, which prints "<3:5>". The index sequence must be as long as the array, or the
// last slots get no recorder.
template <int Table, std::size_t N, std::size_t... Slots>
void Fill(std::array<Command, N>& slots, std::index_sequence<Slots...>) {
  ((slots[Slots] = Record<Table, static_cast<int>(Slots)>), ...);
}

// Tables 0-2: function keys plain, SHIFT, CTRL; 3-5 the keypad; 6 HELP and
// 7 COMPOSE CHAR, slot by modifier.
CommandTable RecordingTable() {
  CommandTable t;
  Fill<0>(t.function[0], std::make_index_sequence<CommandTable::kFunctionSlots>());
  Fill<1>(t.function[1], std::make_index_sequence<CommandTable::kFunctionSlots>());
  Fill<2>(t.function[2], std::make_index_sequence<CommandTable::kFunctionSlots>());
  Fill<3>(t.keypad[0], std::make_index_sequence<CommandTable::kKeypadSlots>());
  Fill<4>(t.keypad[1], std::make_index_sequence<CommandTable::kKeypadSlots>());
  Fill<5>(t.keypad[2], std::make_index_sequence<CommandTable::kKeypadSlots>());
  Fill<6>(t.help, std::make_index_sequence<kModifierCount>());
  Fill<7>(t.compose, std::make_index_sequence<kModifierCount>());
  return t;
}

std::string RunKey(Harness& h, const CommandTable& table, KeyCode key) {
  // Drops whatever start-up or an earlier key wrote, so that the result holds this key's output
  // alone.
  h.TakeTranscript();
  DispatchKey(h.editor(), key, table);
  return h.TakeTranscript();
}

// Must spell the mark byte for byte as Record does, since the tests compare whole strings.
std::string Mark(int table, int slot) {
  return "<" + std::to_string(table) + ":" + std::to_string(slot) + ">";
}

TEST(DispatchKey, EveryKeyReachesItsSlot) {
  Harness h;
  h.Start();
  const CommandTable table = RecordingTable();
  std::set<std::pair<int, int>> reached;
  for (const FunctionKey& k : kFunctionKeys) {
    SCOPED_TRACE(k.name);
    int base;
    int slot;
    if (k.key == key::kHelp || k.key == key::kCompose) {
      base = k.key == key::kHelp ? 6 : 7;
      // HELP and COMPOSE CHAR have no slot by key, as the modifier picks theirs. The -1 cannot
      // collide with a real slot in the set of reached pairs.
      slot = -1;
    } else if (KeypadSlot(k.key) >= 0) {
      base = 3;
      slot = KeypadSlot(k.key);
      // Keypad codes lie three apart: slot 5 belongs to the code 15 above KEYPAD 0.
      EXPECT_EQ(slot, (k.key.low() - key::kKeypad0.low()) / 3);
    } else {
      base = 0;
      slot = FunctionSlot(k.key);
      // Ends the test at a key without a slot, as the marks expected below would mean nothing.
      ASSERT_GE(slot, 0);
      EXPECT_EQ(slot, (k.key.low() - key::kDo.low()) / 2);
    }
    const auto expect = [&](int modifier) {
      // The modifier moves either the table or the slot. Keypad slot 5 with SHIFT gives table 3 +
      // 1, "<4:5>"; HELP with CTRL stays in table 6 and gives "<6:2>".
      return base >= 6 ? Mark(base, modifier) : Mark(base + modifier, slot);
    };
    EXPECT_TRUE(reached.insert({base, slot}).second) << "slot shared";
    EXPECT_EQ(RunKey(h, table, k.key), expect(0));
    EXPECT_EQ(RunKey(h, table, k.key.withShift()), expect(1));
    EXPECT_EQ(RunKey(h, table, k.key.withCtrl()), expect(2));
    // CTRL wins over SHIFT; the keyboard states above are ignored.
    EXPECT_EQ(RunKey(h, table, k.key.withShift().withCtrl()), expect(2));
    EXPECT_EQ(RunKey(h, table, k.key.withStates(0x1F)), expect(0));
    EXPECT_EQ(RunKey(h, table, k.key.withShift().withStates(KeyCode::kFirstState)), expect(1));
  }
}

TEST(DispatchKey, CodesOutsideTheKeyTableBeep) {
  Harness h;
  h.Start();
  const CommandTable table = RecordingTable();
  // Bit 8 with numbers the keyboard never sends: between the keypad steps,
  // past BREAK, and the even numbers of the function-key range.
  for (const std::uint8_t number : {0x04, 0x2E, 0x30, 0x66, 0xFF}) {
    SCOPED_TRACE(static_cast<int>(number));
    EXPECT_EQ(RunKey(h, table, KeyCode::Function(number)), "\x07");
    EXPECT_EQ(RunKey(h, table, KeyCode::Function(number).withCtrl()), "\x07");
  }
}

// A command per row index, to see which row a key reaches.
constexpr std::size_t kMaxRows = 160;

template <std::size_t Row>
void MarkRow(Editor& editor) {
  editor.console.PutBytes("[row " + std::to_string(Row) + "]");
}

template <std::size_t... Rows>
constexpr std::array<Command, sizeof...(Rows)> RowMarkers(std::index_sequence<Rows...>) {
  // Element i prints "[row i]". The list is made at compile time, while the row count is read at
  // run time, hence the fixed upper bound.
  return {MarkRow<Rows>...};
}

TEST(CommandRows, EveryPairReachesItsRowAndUnboundPairsBeep) {
  const std::span<const CommandRow> rows = CommandRows();
  // Guards the indexing of the markers below; a command table that outgrows the bound needs a
  // larger kMaxRows.
  ASSERT_LE(rows.size(), kMaxRows);
  constexpr auto kMarkers = RowMarkers(std::make_index_sequence<kMaxRows>());

  // The real rows with each command replaced by its marker.
  std::vector<CommandRow> marked(rows.begin(), rows.end());
  // Only the command changes. Key, modifier and position stay, so index i means the same row in
  // both lists.
  for (std::size_t i = 0; i < marked.size(); ++i) marked[i].command = kMarkers[i];
  const CommandTable table = BuildCommandTable(marked);

  Harness h;
  h.Start();
  for (const FunctionKey& k : kFunctionKeys) {
    for (const Modifier m : kModifiers) {
      const KeyCode pressed = WithModifier(k.key, m);
      SCOPED_TRACE(Describe(pressed));
      const CommandRow* row = FindCommandRow(k.key, m);
      std::string expected = "\x07";
      if (row != nullptr) {
        // The pointer difference is the row's index, which holds only while the lookup returns a
        // pointer into the same array that CommandRows gives.
        expected = "[row " + std::to_string(row - rows.data()) + "]";
      }
      EXPECT_EQ(RunKey(h, table, pressed), expected);
      if (m == Modifier::kCtrl) {
        // With both modifiers the CTRL row is expected, and a beep where CTRL is unbound, even if
        // the key has a SHIFT row.
        EXPECT_EQ(RunKey(h, table, pressed.withShift()), expected);
      }
    }
  }
}

TEST(CommandRows, EachPairHasOneRowOfAKeyboardKey) {
  std::set<std::pair<std::uint16_t, Modifier>> seen;
  for (const zek::CommandRow& row : zek::CommandRows()) {
    SCOPED_TRACE(Describe(row.key));
    // The modifier belongs in its own field. Bits left in the key would give the same pair a
    // different word, and the duplicate check below would miss it.
    EXPECT_EQ(row.key, row.key.bare());
    EXPECT_FALSE(KeyName(row.key).empty()) << "not a key of the keyboard";
    EXPECT_FALSE(row.help.empty());
    EXPECT_TRUE(seen.insert({row.key.word(), row.modifier}).second) << "bound twice";
  }
}

TEST(CommandRows, HelpTextsAreTheHelpPages) {
  struct Case {
    KeyCode key;
    Modifier modifier;
    std::string_view text;
  } const cases[] = {
      {key::kHelp, Modifier::kPlain, "Performs this help function."},
      // SHIFT HELP runs the notice screen, yet its page says this.
      {key::kHelp, Modifier::kShift, "Doesn't do anything."},
      {key::kHelp, Modifier::kCtrl, "List all keys and their PC keys."},
      {key::kDo, Modifier::kShift, "Save the macro definitions in file \"MACROS.ZEK\"."},
      {key::kF4, Modifier::kShift, "Erase the entire file. \x1b[7m\x1b[1mBE CAREFUL!\x1b[0m"},
      {key::kInterrupt, Modifier::kPlain, "Exit temporarily to the shell (Type exit to return)"},
      {key::kPrintScreen, Modifier::kCtrl, "Doesn't do anything."},
      {key::kF19, Modifier::kCtrl, "User-defineable macro."},
      {key::kPF2, Modifier::kShift, "User-defineable macro."},
      {key::Keypad(7), Modifier::kPlain, "Enter a \"7\"."},
      {key::Keypad(7), Modifier::kShift, "Doesn't do anything."},
      {key::kKeypadComma, Modifier::kPlain, "Enter a \",\"."},
      {key::kKeypadEnter, Modifier::kPlain, "Same as <RETURN>."},
      {key::kBreak, Modifier::kPlain, "Cancel a command."},
      {key::kBreak, Modifier::kCtrl, "Doesn't do anything."},
      // The modifier bits of the key itself play no part.
      {key::kFind.withCtrl(), Modifier::kShift, "Find and replace a string."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.key));
    EXPECT_EQ(HelpText(c.key, c.modifier), c.text);
  }
}

TEST(DispatchKey, UnboundAndUnbuiltKeysBeep) {
  Harness h;
  h.Start();
  for (std::string_view name : {"BREAK", "SHIFT KEYPAD 5", "CTRL PRINT SCREEN", "CTRL INTERRUPT",
                                "SHIFT INTERRUPT", "F17", "CTRL SHIFT PF4"}) {
    SCOPED_TRACE(name);
    h.TakeTranscript();
    // No table is passed, so the dispatcher's own bindings answer. BREAK beeps here although its
    // help text says "Cancel a command."
    DispatchKey(h.editor(), KeyByName(name));
    EXPECT_EQ(h.TakeTranscript(), "\x07");
  }
}

TEST(DispatchKey, OnlyUnshiftedKeypadKeysLeaveTheLineOpen) {
  struct Case {
    const char* key;
    bool staysOpen;
  } const cases[] = {
      {"KEYPAD 0", true},        {"PF4", true},       {"KEYPAD ENTER", true}, {"BREAK", false},
      {"SHIFT KEYPAD 5", false}, {"CTRL PF1", false}, {"UP", false},          {"HELP", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A fresh editor for each case keeps the flag and the output of one key from reaching the
    // next.
    Harness h;
    h.Start();
    const CommandTable table = RecordingTable();
    // The recording commands never touch this flag, so a change to it comes from the dispatch
    // around them.
    h.editor().edit.lineOpen = true;
    DispatchKey(h.editor(), KeyByName(c.key), table);
    EXPECT_EQ(h.editor().edit.lineOpen, c.staysOpen);
  }
}

}  // namespace
}  // namespace zek::testing

// The dispatcher calls what a row names without looking: no row may be
// without its command.
TEST(CommandTable, EveryRowHasItsCommand) {
  for (const zek::CommandRow& row : zek::CommandRows()) {
    // EXPECT goes on after a failure, so one run names every such row by its help text.
    EXPECT_NE(row.command, nullptr) << "a row without its command: " << row.help;
  }
}
