// Every function key, alone, with SHIFT and with CTRL, reaches its slot.
#include "core/command_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "harness/harness.h"

namespace zek::testing {
namespace {

// A command that writes which table and slot ran into the terminal output.
template <int Table, int Slot>
void Record(Editor& editor) {
  editor.console.PutBytes("<" + std::to_string(Table) + ":" + std::to_string(Slot) + ">");
}

// Slots is deduced as 0, 1, 2 and so on from the index sequence, and the comma fold assigns each
// entry its own instantiation of Record, since a slot number given as a template argument cannot
// come from a run-time loop. The sequence must not be longer than N, or the fold writes past the
// array.
template <int Table, std::size_t N, std::size_t... Slots>
void Fill(std::array<Command, N>& slots, std::index_sequence<Slots...>) {
  ((slots[Slots] = Record<Table, static_cast<int>(Slots)>), ...);
}

CommandTable RecordingTable() {
  CommandTable t;
  Fill<0>(t.plainFunction, std::make_index_sequence<CommandTable::kFunctionSlots>());
  Fill<1>(t.shiftFunction, std::make_index_sequence<CommandTable::kFunctionSlots>());
  Fill<2>(t.ctrlFunction, std::make_index_sequence<CommandTable::kFunctionSlots>());
  Fill<3>(t.plainKeypad, std::make_index_sequence<CommandTable::kKeypadSlots>());
  Fill<4>(t.shiftKeypad, std::make_index_sequence<CommandTable::kKeypadSlots>());
  Fill<5>(t.ctrlKeypad, std::make_index_sequence<CommandTable::kKeypadSlots>());
  return t;
}

// The first TakeTranscript drops whatever start-up or an earlier key wrote, so the string returned
// holds only what this one dispatch put out.
std::string RunKey(Harness& h, const CommandTable& table, KeyCode key) {
  h.TakeTranscript();
  DispatchKey(h.editor(), key, table);
  return h.TakeTranscript();
}

TEST(DispatchKey, EveryKeyReachesItsSlot) {
  Harness h;
  h.Start();
  const CommandTable table = RecordingTable();
  // Function key codes lie two apart, so the slot is half the distance from kDo: kDo + 6 must run
  // slot 3.
  for (KeyCode code = key::kDo; code <= key::kLeft; code += 2) {
    // COMPOSE is passed over but still takes up a number, as the slot comes from the code and not
    // from a count of the keys tried.
    if (code == key::kCompose) continue;
    const int slot = (code - key::kDo) / 2;
    SCOPED_TRACE(code);
    EXPECT_EQ(RunKey(h, table, code), "<0:" + std::to_string(slot) + ">");
    EXPECT_EQ(RunKey(h, table, WithShift(code)), "<1:" + std::to_string(slot) + ">");
    EXPECT_EQ(RunKey(h, table, WithCtrl(code)), "<2:" + std::to_string(slot) + ">");
    // CTRL wins over SHIFT; the keyboard state bits above are ignored.
    EXPECT_EQ(RunKey(h, table, WithShift(WithCtrl(code))), "<2:" + std::to_string(slot) + ">");
    EXPECT_EQ(RunKey(h, table, static_cast<KeyCode>(code | 0x0800)),
              "<0:" + std::to_string(slot) + ">");
  }
  // Keypad codes lie three apart: kKeypad0 + 6 must run slot 2.
  for (KeyCode code = key::kKeypad0; code <= key::kBreak; code += 3) {
    const int slot = (code - key::kKeypad0) / 3;
    SCOPED_TRACE(code);
    EXPECT_EQ(RunKey(h, table, code), "<3:" + std::to_string(slot) + ">");
    EXPECT_EQ(RunKey(h, table, WithShift(code)), "<4:" + std::to_string(slot) + ">");
    EXPECT_EQ(RunKey(h, table, WithCtrl(code)), "<5:" + std::to_string(slot) + ">");
  }
}

TEST(DispatchKey, HelpAndComposeHaveNoSlots) {
  Harness h;
  h.Start();
  const CommandTable table = RecordingTable();
  // Since RecordingTable binds the function slots, a lone bell here means that the key was refused
  // before any slot was looked up.
  EXPECT_EQ(RunKey(h, table, WithCtrl(key::kHelp)), "\x07");
  EXPECT_EQ(RunKey(h, table, 0x1FF), "\x07");  // not a key of the keyboard
}

TEST(DispatchKey, UnboundAndUnbuiltKeysBeep) {
  Harness h;
  h.Start();
  for (std::string_view name : {"BREAK", "SHIFT KEYPAD 5", "CTRL PRINT SCREEN", "CTRL HELP"}) {
    SCOPED_TRACE(name);
    h.TakeTranscript();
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
    Harness h;
    h.Start();
    const CommandTable table = RecordingTable();
    // The flag is set by hand, and the recorded commands write only to the console, so a line
    // found closed afterwards was closed by the dispatch itself.
    h.editor().edit.lineOpen = true;
    DispatchKey(h.editor(), KeyByName(c.key), table);
    EXPECT_EQ(h.editor().edit.lineOpen, c.staysOpen);
  }
}

}  // namespace
}  // namespace zek::testing
