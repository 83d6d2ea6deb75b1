// Recording and playing the macro keys through the real main loop: the
// recording prompt and its echoes, the limits of a slot, and played keys
// reaching commands and their prompts exactly as typed keys do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/records.h"
#include "harness/text_builder.h"
#include "macros/macro_table.h"

namespace zek::testing {
namespace {

// The recording prompt, "Enter macro, CNTL-<Return> to end: ", is 35 cells.
constexpr int kFirstEchoColumn = 36;

constexpr std::uint8_t kReverse = 0x0F;

std::vector<KeyCode> Slot(const Editor& editor, int slot) {
  std::vector<KeyCode> keys;
  for (int i = 0; i < MacroTable::kWordsPerSlot; ++i) {
    const KeyCode k = editor.macros.words[SlotStart(slot) + i];
    if (k.word() == 0) break;
    keys.push_back(k);
  }
  return keys;
}

std::vector<KeyCode> Codes(std::initializer_list<std::string_view> names) {
  std::vector<KeyCode> codes;
  for (std::string_view name : names) codes.push_back(KeyByName(name));
  return codes;
}

// Records `keys` on `macroKey` and ends the recording.
void Record(Harness& h, std::string_view macroKey, const std::vector<KeyCode>& keys) {
  h.Keys({"CTRL DO", macroKey});
  for (KeyCode k : keys) h.Code(k);
  h.Key("CTRL RETURN");
}

TEST(MacroKeys, EveryMacroKeyRecordsItsOwnSlot) {
  Harness h;
  h.Start();
  for (int slot = 0; slot < MacroTable::kSlots; ++slot) {
    h.Keys({"CTRL DO"}).Code(kMacroKeys[slot]);
    h.Type(std::string(1, static_cast<char>('a' + slot))).Key("CTRL RETURN");
  }
  h.Run();
  for (int slot = 0; slot < MacroTable::kSlots; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(Slot(h.editor(), slot), std::vector{KeyCode::Character('a' + slot)});
  }
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{""});  // recording types nothing
  // And each key plays its own.
  h.TakeTranscript();
  for (int slot = MacroTable::kSlots - 1; slot >= 0; --slot) h.Code(kMacroKeys[slot]);
  h.Run();
  std::string expected;
  for (int slot = MacroTable::kSlots - 1; slot >= 0; --slot) expected += 'a' + slot;
  EXPECT_EQ(Lines(h.editor()), std::vector{expected});
  EXPECT_EQ(Bells(h.TakeTranscript()), 0);
}

TEST(MacroKeys, PlayingAnEmptySlotBeepsAndChangesNothing) {
  Harness h;
  h.Open("F.TXT", "one\r\ntwo");
  h.Keys({"DOWN", "RIGHT"}).Run();
  Record(h, "F18", Codes({"x"}));
  h.Run();
  h.TakeTranscript();
  for (KeyCode k : kMacroKeys) {
    if (k == key::kF18) continue;
    SCOPED_TRACE(k.word());
    h.Code(k).Run();
    EXPECT_EQ(Bells(h.TakeTranscript()), 1);
    EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(h.editor().edit.lineNumber, 2u);
    EXPECT_FALSE(h.editor().macros.macroPlaying);
  }
}

struct EchoCase {
  const char* what;
  std::vector<KeyCode> keys;
  // Per echoed cell: its glyph and whether it is in reverse video.
  std::vector<std::pair<std::uint8_t, bool>> cells;
};

TEST(MacroKeys, RecordedKeysEchoAfterThePrompt) {
  const std::vector<EchoCase> cases = {
      {"RETURN, TAB, a function key and a letter",
       Codes({"RETURN", "TAB", "FIND", "a"}),
       {{' ', true}, {' ', true}, {0xA7, false}, {'a', false}}},
      {"a function key with SHIFT and CTRL, and a keypad key",
       Codes({"SHIFT CTRL UP", "KEYPAD 5", "BREAK"}),
       {{0xA7, false}, {0xA7, false}, {0xA7, false}}},
      {"ESC, BS and LF as their symbols, LF with SHIFT as FF",
       Codes({"ESC", "BS", "LF", "SHIFT LF"}),
       {{0x01, false}, {0x02, false}, {0x06, false}, {0x04, false}}},
      {"other control characters as a reverse blank",
       {KeyCode::Character(0x01), KeyCode::Character(0x0C), KeyCode::Character(0x1F)},
       {{' ', true}, {' ', true}, {' ', true}}},
      {"characters from the space up as themselves",
       {KeyCode::Character(' '), KeyCode::Character('~'), KeyCode::Character(0xE9)},
       {{' ', false}, {'~', false}, {0xE9, false}}},
      {"DEL takes the last key and its echo back",
       Codes({"a", "TAB", "DEL", "b"}),
       {{'a', false}, {'b', false}, {0x00, false}}},
      {"DEL with nothing recorded does nothing", Codes({"DEL", "DEL", "z"}), {{'z', false}}},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.Start();
    h.Keys({"CTRL DO", "F17"});
    for (KeyCode k : c.keys) h.Code(k);
    h.Checkpoint([&c](Harness& at) {
      EXPECT_EQ(at.RowTrimmed(24).substr(0, kFirstEchoColumn - 2),
                "Enter macro, CNTL-<Return> to end:");
      for (std::size_t i = 0; i < c.cells.size(); ++i) {
        const int col = kFirstEchoColumn + static_cast<int>(i);
        const std::uint8_t glyph = at.Glyph(24, col);
        // An erased cell and a written blank look alike.
        const std::uint8_t shown = glyph == 0x00 ? ' ' : glyph;
        const std::uint8_t want = c.cells[i].first == 0x00 ? ' ' : c.cells[i].first;
        EXPECT_EQ(shown, want) << "column " << col;
        EXPECT_EQ(at.Attr(24, col) == kReverse, c.cells[i].second) << "column " << col;
      }
    });
    h.Key("CTRL RETURN");
    h.TakeTranscript();
    h.Run();
    EXPECT_EQ(Bells(h.TakeTranscript()), 0);
    // The status row is back once the recording ends.
    EXPECT_NE(h.RowTrimmed(24).find("Insert ON"), std::string::npos);
    EXPECT_EQ(h.RowTrimmed(24).find("Enter macro"), std::string::npos);
  }
}

TEST(MacroKeys, TheWholeKeyCodeIsRecorded) {
  Harness h;
  h.Start();
  const std::vector<KeyCode> keys = {KeyByName("SHIFT CTRL UP"), KeyByName("CTRL a"),
                                     KeyByName("SHIFT A"), KeyCode::Character('q').withStates(3),
                                     key::kF17.withShift()};
  Record(h, "PF3", keys);
  h.Run();
  EXPECT_EQ(Slot(h.editor(), 6), keys);
}

TEST(MacroKeys, TheFiftiethKeyBeepsAndDelStillTakesTheFortyNinth) {
  Harness h;
  h.Start();
  h.Keys({"CTRL DO", "SHIFT PF2"});
  h.Type(std::string(49, 'k'));
  h.TakeTranscript();
  h.Checkpoint([](Harness& at) {
    EXPECT_EQ(Bells(at.TakeTranscript()), 0);
    EXPECT_EQ(at.editor().macros.words[SlotStart(13) + 48], KeyCode::Character('k'));
  });
  h.Type("xy");
  h.Checkpoint([](Harness& at) {
    EXPECT_EQ(Bells(at.TakeTranscript()), 2);
    // The 50th word stays zero: the slot ends there.
    EXPECT_EQ(at.editor().macros.words[SlotStart(13) + 49].word(), 0);
    EXPECT_EQ(at.editor().macros.words[SlotStart(14)].word(), 0);
  });
  h.Keys({"DEL", "z", "CTRL RETURN"});
  h.Run();
  std::vector<KeyCode> expected(48, KeyCode::Character('k'));
  expected.push_back(KeyCode::Character('z'));
  EXPECT_EQ(Slot(h.editor(), 13), expected);
  EXPECT_EQ(Bells(h.TakeTranscript()), 0);
  h.Key("SHIFT PF2").Run();
  EXPECT_EQ(Lines(h.editor()), std::vector{std::string(48, 'k') + "z"});
}

struct RefusedCase {
  const char* what;
  KeyCode key;
};

TEST(MacroKeys, ADefinitionOfAKeyThatIsNoMacroKeyBeepsAndKeepsEveryMacro) {
  const std::vector<RefusedCase> cases = {
      {"a character", KeyCode::Character('a')},
      {"a function key that plays nothing", key::kFind},
      {"a macro key with SHIFT and CTRL", key::kF17.withShift().withCtrl()},
      {"a macro key with a further state", key::kPF1.withStates(2)},
      {"RETURN", key::kReturn},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.Start();
    Record(h, "F17", Codes({"a"}));
    Record(h, "CTRL PF4", Codes({"b"}));
    h.Run();
    const auto before = h.editor().macros.words;
    h.TakeTranscript();
    h.Key("CTRL DO").Code(c.key).Run();
    EXPECT_EQ(Bells(h.TakeTranscript()), 1);
    EXPECT_TRUE(h.editor().macros.words == before);
    EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{""});
    EXPECT_EQ(h.RowTrimmed(24).find("MACRO DEFINITION"), std::string::npos);
  }
}

TEST(MacroKeys, TheFirstStateDoesNotStopAKeyFromBeingChosen) {
  Harness h;
  h.Start();
  h.Key("CTRL DO").Code(key::kF19.withStates(KeyCode::kFirstState));
  h.Type("q").Key("CTRL RETURN").Run();
  EXPECT_EQ(Slot(h.editor(), 2), std::vector{KeyCode::Character('q')});
}

TEST(MacroKeys, EndingAtOnceEmptiesTheSlot) {
  for (const char* end : {"CTRL RETURN", "CTRL SHIFT RETURN", "CTRL MAIN SCREEN"}) {
    SCOPED_TRACE(end);
    Harness h;
    h.Start();
    Record(h, "F20", Codes({"a", "b"}));
    h.Keys({"CTRL DO", "F20", end}).Run();
    EXPECT_TRUE(Slot(h.editor(), 3).empty());
    h.TakeTranscript();
    h.Key("F20").Run();
    EXPECT_EQ(Bells(h.TakeTranscript()), 1);
    EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{""});
  }
}

TEST(MacroKeys, TheDefinitionPromptStandsUntilTheKeyIsPressed) {
  Harness h;
  h.Start();
  h.Key("CTRL DO");
  h.Checkpoint([](Harness& at) {
    EXPECT_EQ(at.RowTrimmed(24).substr(0, 48), "MACRO DEFINITION: Push macro key to be defined.");
    EXPECT_EQ(at.Attr(24, 1), 0x0C);  // bold
  });
  h.Keys({"PF1", "CTRL RETURN"}).Run();
}

// The recorded text and command run as typed: text, then RESUME with a line
// number typed into its prompt and RETURN.
TEST(MacroKeys, APlayedMacroTypesAndAnswersAPrompt) {
  Harness h;
  std::string file;
  for (int n = 1; n <= 40; ++n) file += "line " + std::to_string(n) + "\r\n";
  h.Open("F.TXT", file);
  Record(h, "PF2", Codes({">", "RESUME", "3", "0", "RETURN", "<", "DOWN", "RIGHT"}));
  h.Run();
  EXPECT_EQ(LineAt(h.editor(), 1), "line 1");  // recording ran nothing
  h.TakeTranscript();
  h.Key("PF2").Run();
  EXPECT_EQ(Bells(h.TakeTranscript()), 0);
  EXPECT_EQ(LineAt(h.editor(), 1), ">line 1");
  EXPECT_EQ(LineAt(h.editor(), 30), "<line 30");
  EXPECT_EQ(h.editor().edit.lineNumber, 31u);
  EXPECT_EQ(h.editor().edit.curCol, kTextStart + 2);
  EXPECT_FALSE(h.editor().macros.macroPlaying);
  // Played again, the same keys do the same from where the cursor is.
  h.Key("PF2").Run();
  EXPECT_EQ(LineAt(h.editor(), 31), "li>ne 31");
  EXPECT_EQ(LineAt(h.editor(), 30), "<<line 30");
}

// A macro key among the played keys plays its own slot in place of the rest.
TEST(MacroKeys, AMacroKeyInAMacroTakesOverWithoutNesting) {
  Harness h;
  h.Start();
  Record(h, "F17", Codes({"a", "F18", "b"}));
  Record(h, "F18", Codes({"c", "d"}));
  Record(h, "F19", Codes({"e", "F20", "f"}));  // F20 is empty: a beep ends it
  h.Run();
  h.TakeTranscript();
  h.Keys({"F17", "RETURN", "F19", "RETURN", "x"}).Run();
  EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"acd", "e", "x"}));
  EXPECT_EQ(Bells(h.TakeTranscript()), 1);
}

// A macro that plays itself, or two that play each other, stop after a
// bounded chain of plays with one beep, and the keyboard is read again.
TEST(MacroKeys, AMacroThatPlaysItselfStops) {
  Harness h;
  h.Start();
  Record(h, "F17", Codes({"a", "F18"}));
  Record(h, "F18", Codes({"RETURN", "F17"}));
  h.Run();
  h.TakeTranscript();
  h.Key("F17").Run();
  EXPECT_FALSE(h.editor().macros.macroPlaying);
  EXPECT_EQ(Bells(h.TakeTranscript()), 1);
  const std::size_t lines = Lines(h.editor()).size();
  EXPECT_GT(lines, static_cast<std::size_t>(MacroTable::kChainedPlays / 2));
  EXPECT_LT(lines, static_cast<std::size_t>(MacroTable::kChainedPlays));
  // A macro started from the keyboard again begins a chain of its own.
  h.Keys({"F18"}).Run();
  EXPECT_GT(Lines(h.editor()).size(), lines + MacroTable::kChainedPlays / 2 - 1);
}

// Keys are taken from the macro until it ends; then the keyboard again.
TEST(MacroKeys, TheKeyboardWaitsWhileAMacroPlays) {
  Harness h;
  h.Start();
  Record(h, "PF4", Codes({"1", "2", "3"}));
  h.Keys({"PF4", "x", "PF4"}).Run();
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{"123x123"});
}

// A recording takes its keys through ReadKey too: a macro can record one.
TEST(MacroKeys, AMacroCanRecordAnother) {
  Harness h;
  h.Start();
  // CTRL RETURN cannot be recorded (it ends the recording), so this macro
  // records into PF1 and leaves the recording open for the keyboard.
  Record(h, "F17", Codes({"CTRL DO", "PF1", "h", "i"}));
  h.Run();
  h.Keys({"F17", "!", "CTRL RETURN", "PF1"}).Run();
  EXPECT_EQ(Slot(h.editor(), 4), Codes({"h", "i", "!"}));
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{"hi!"});
}

// A macro that answers CANCEL's question keeps the edit going.
TEST(MacroKeys, PlayedKeysAnswerAQuestion) {
  Harness h;
  h.Start();
  Record(h, "CTRL F18", Codes({"w", "CANCEL", "n"}));
  h.Keys({"CTRL F18"}).Run();
  EXPECT_FALSE(h.ended());
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{"w"});
}

}  // namespace
}  // namespace zek::testing
