// SHIFT MAIN SCREEN: the options dialog over the text area, its answers,
// BREAK, the start over with MAIN SCREEN and the keys it refuses.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/attributes.h"
#include "edit/tab_edits.h"
#include "harness/harness.h"
#include "harness/screen_check.h"
#include "help/golden_screen.h"
#include "text/settings.h"

namespace zek::testing {
namespace {

// Holds no tabs, so its rows look the same at either tab width, and its first line is long enough
// to carry the block that a later test marks.
const char kText[] = "alpha\nbeta\n";

// The settings the dialog asks about, in the order of its questions. The tests fill it by
// position, so {false, false, true, 4} means only the page pause is on and tabs stop every 4
// columns.
struct Four {
  bool autoIndent;
  bool saveBufferFiles;
  bool pausePages;
  int tabWidth;
  friend bool operator==(const Four&, const Four&) = default;
};

// Takes the tab width from TabWidthInForce rather than from the stored setting, so a comparison
// covers the width the editor really works with.
Four SettingsOf(const Editor& e) {
  return {e.settings.autoIndent, e.settings.saveBufferFiles, e.settings.pausePages,
          TabWidthInForce(e)};
}

// Spells the values out for failure messages, as gtest would print a plain struct only as raw
// bytes. {true, false, false, 8} gives "indent Y buffers N pause N tab 8".
std::string Describe(const Four& f) {
  return std::string("indent ") + (f.autoIndent ? "Y" : "N") + " buffers " +
         (f.saveBufferFiles ? "Y" : "N") + " pause " + (f.pausePages ? "Y" : "N") + " tab " +
         std::to_string(f.tabWidth);
}

// Writes the starting values straight into the editor, without the dialog, so a case does not
// depend on the answers it is about to test.
void Apply(Editor& e, const Four& f) {
  e.settings.autoIndent = f.autoIndent;
  e.settings.saveBufferFiles = f.saveBufferFiles;
  e.settings.pausePages = f.pausePages;
  e.settings.tabWidth.Set(f.tabWidth);
}

// Rows 1 to 22 only, with row 1 at index 0. The status row, 24, is left out because callers
// compare it untrimmed.
std::vector<std::string> TextRows(const Harness& h) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 22; ++row) rows.push_back(h.RowTrimmed(row));
  return rows;
}

// Back from the dialog: the text area repainted from the records, the status
// row as it was, the terminal's modes as the editor's state says.
void ExpectEditingScreen(Harness& h, const std::string& statusBefore) {
  EXPECT_EQ(TextRows(h), ExpectedTextRows(h.editor()));
  EXPECT_EQ(h.Row(24), statusBefore);
  EXPECT_EQ(h.CursorRow(), h.editor().edit.cursorRow);
  // Turns the editor's column into the screen's: curCol 3 with no horizontal offset is screen
  // column 1.
  EXPECT_EQ(h.CursorCol(), h.editor().edit.curCol - 2 - h.editor().edit.hOffset);
  // Compared with the editor's state, not with a fixed value, since callers come here in insert
  // and in overwrite mode.
  EXPECT_EQ(h.terminal().insertMode(), h.editor().edit.insertMode);
}

TEST(OptionsDialog, DrawsItsItemsAndValues) {
  struct Case {
    Four start;
    const char* golden;
  } const cases[] = {
      {{false, false, false, 8}, "options_all_no"},
      {{true, true, true, 4}, "options_all_yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Harness h;
    h.Open("notes.txt", kText);
    Apply(h.editor(), c.start);
    h.Key("SHIFT MAIN SCREEN").Checkpoint([&](Harness& at) {
      const std::string diff = CompareWithGolden(at, c.golden);
      EXPECT_TRUE(diff.empty()) << diff;
      // The first question waits at the auto-indent value.
      EXPECT_EQ(at.CursorRow(), 4);
      EXPECT_EQ(at.CursorCol(), 45);
      // The terminal is out of insert mode while a question waits, whatever the editor's own mode;
      // ExpectEditingScreen checks that the two agree again afterwards.
      EXPECT_FALSE(at.terminal().insertMode());
    });
    h.Keys({"BREAK"}).Run();
  }
}

// Keys for the whole dialog, and the settings and bells they leave.
TEST(OptionsDialog, AnswersChangeTheSettings) {
  // The two starts differ in every setting. Running the RETURN cases from both shows that RETURN
  // keeps the present value and does not write a default.
  const Four no{false, false, false, 8};
  const Four yes{true, true, true, 4};
  struct Case {
    const char* name;
    Four start;
    // A run through all four questions needs one more key for the final prompt, where anything but
    // MAIN SCREEN closes the dialog. Runs that end in BREAK need none.
    std::vector<std::string_view> keys;
    // Each answer counts as soon as it is given: BREAK does not take back earlier ones, and
    // starting over goes on from them. In "MAIN SCREEN starts over" the first pass sets
    // everything, the second changes only auto-indent, so {false, true, true, 4} is left.
    Four end;
    // One bell for each refused key. In "refused tab keys" these are CTRL 8, KEYPAD 8, FIND, CTRL
    // BREAK and a, so 5; the 8 after them is taken.
    int bells;
  } const cases[] = {
      {"RETURN everywhere keeps all", no, {"RETURN", "RETURN", "RETURN", "RETURN", "x"}, no, 0},
      {"RETURN everywhere keeps all set",
       yes,
       {"RETURN", "RETURN", "RETURN", "RETURN", "FIND"},
       yes,
       0},
      {"every answer", no, {"y", "Y", "y", "4", "q"}, yes, 0},
      {"every answer back", yes, {"n", "N", "n", "8", "RETURN"}, no, 0},
      {"SHIFT y is y",
       no,
       {"SHIFT y", "RETURN", "RETURN", "RETURN", "x"},
       {true, false, false, 8},
       0},
      {"BREAK on the second keeps the first", no, {"y", "BREAK"}, {true, false, false, 8}, 0},
      {"SHIFT BREAK on the tab width",
       no,
       {"y", "y", "y", "SHIFT BREAK"},
       {true, true, true, 8},
       0},
      {"BREAK at once", yes, {"BREAK"}, yes, 0},
      {"6 beeps and waits",
       no,
       {"RETURN", "RETURN", "RETURN", "6", "4", "x"},
       {false, false, false, 4},
       1},
      {"refused tab keys",
       yes,
       {"RETURN", "RETURN", "RETURN", "CTRL 8", "KEYPAD 8", "FIND", "CTRL BREAK", "a", "8", "x"},
       {true, true, true, 8},
       5},
      {"refused yes/no keys", no, {"x", "CTRL y", "UP", "y", "BREAK"}, {true, false, false, 8}, 3},
      {"MAIN SCREEN starts over",
       no,
       {"y", "y", "y", "4", "MAIN SCREEN", "n", "RETURN", "RETURN", "RETURN", "x"},
       {false, true, true, 4},
       0},
      {"CTRL SHIFT MAIN SCREEN starts over too",
       no,
       {"y", "RETURN", "RETURN", "RETURN", "CTRL SHIFT MAIN SCREEN", "n", "BREAK"},
       {false, false, false, 8},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.Open("notes.txt", kText);
    Apply(h.editor(), c.start);
    const std::string status = h.Row(24);
    // Drops what opening the file sent, so that only the dialog's bells are counted below.
    h.TakeTranscript();
    h.Key("SHIFT MAIN SCREEN").Keys(c.keys).Run();
    EXPECT_TRUE(h.keys().empty()) << "the dialog ended before its keys did";
    const std::string sent = h.TakeTranscript();
    EXPECT_EQ(SettingsOf(h.editor()), c.end) << Describe(SettingsOf(h.editor()));
    EXPECT_EQ(Bells(sent), c.bells);
    // The dialog has no question for these two settings; an answer stored in the wrong field would
    // show here.
    EXPECT_FALSE(h.editor().settings.newTextsCrLf);
    EXPECT_TRUE(h.editor().settings.confirmReplace);
    ExpectEditingScreen(h, status);
  }
}

TEST(OptionsDialog, StartingOverShowsTheValuesChosen) {
  Harness h;
  h.Open("notes.txt", kText);
  h.Keys({"SHIFT MAIN SCREEN", "y", "RETURN", "y", "4"});
  h.Checkpoint([](Harness& at) {
    EXPECT_EQ(at.RowTrimmed(22),
              std::string(14, ' ') + "Press <Main Screen> to start over, anything else to exit.");
    // Fourteen blanks come before the prompt, so its first letter is in column 15.
    EXPECT_EQ(at.Attr(22, 15), kAttrBold);
  });
  h.Key("MAIN SCREEN").Checkpoint([](Harness& at) {
    EXPECT_EQ(at.RowTrimmed(22), "");
    EXPECT_EQ(at.Row(4).substr(9, 12), "Auto-indent:");
    // substr counts from 0 and the screen from 1, so offset 44 is column 45, where the cursor
    // waits. The blanks after the value are compared too, so that a "No" written over a "Yes"
    // leaves no letter behind.
    EXPECT_EQ(at.Row(4).substr(44, 4), "Yes ");
    EXPECT_EQ(at.Row(8).substr(44, 4), "No  ");
    EXPECT_EQ(at.Row(12).substr(44, 4), "Yes ");
    EXPECT_EQ(at.Row(16).substr(44, 2), "4 ");
    EXPECT_EQ(at.CursorRow(), 4);
    EXPECT_EQ(at.CursorCol(), 45);
  });
  h.Keys({"n"}).Checkpoint([](Harness& at) {
    EXPECT_EQ(at.Row(4).substr(44, 4), "No  ");
    EXPECT_EQ(at.CursorRow(), 8);
  });
  h.Keys({"BREAK"}).Run();
  // The second pass changed auto-indent only; BREAK at the second question leaves the page pause
  // and the width from the first pass.
  EXPECT_EQ(SettingsOf(h.editor()), (Four{false, false, true, 4}));
}

TEST(OptionsDialog, SixBeepsAndTheTabItemWaits) {
  Harness h;
  h.Open("notes.txt", kText);
  h.Keys({"SHIFT MAIN SCREEN", "RETURN", "RETURN", "RETURN"});
  h.TakeTranscript();
  h.Key("6").Checkpoint([](Harness& at) {
    EXPECT_EQ(Bells(at.TakeTranscript()), 1);
    // The refused digit is not shown: the old value stays and the cursor remains on the same
    // question.
    EXPECT_EQ(at.Row(16).substr(44, 2), "8 ");
    EXPECT_EQ(at.CursorRow(), 16);
    EXPECT_EQ(at.CursorCol(), 45);
  });
  h.Keys({"4"}).Checkpoint([](Harness& at) {
    EXPECT_EQ(at.Row(16).substr(44, 2), "4 ");
    EXPECT_EQ(at.RowTrimmed(22).find("Press <Main Screen>"), 14u);
  });
  h.Keys({"x"}).Run();
  EXPECT_EQ(TabWidthInForce(h.editor()), 4);
}

// What the settings change comes after the dialog: TAB stops at the new
// width, RETURN indents.
TEST(OptionsDialog, NewSettingsTakeEffect) {
  Harness h;
  h.Open("notes.txt", "");
  h.Keys({"SHIFT MAIN SCREEN", "y", "RETURN", "RETURN", "4", "x"}).Run();
  // With stops every 4 columns the first TAB leads to column 5, and the one after "a" to column 9,
  // three blanks on. RETURN then puts "c" under "a", at column 5.
  h.Keys({"TAB", "a", "TAB", "b", "RETURN", "c", "EXIT"}).Run();
  EXPECT_EQ(h.ReadFile("notes.txt"), "    a   b\n    c\n");
}

// The text keeps its tabs: every line shows them at the new stops at once
// (the cursor stays on its character); the saved file is the file.
TEST(OptionsDialog, ANewTabWidthLaysOutEveryLineAtOnce) {
  Harness h;
  h.Open("notes.txt", "\tx\n\ty\n");
  // A tab is passed whole, in one step.
  h.Key("RIGHT").Run();
  ASSERT_EQ(h.CursorCol(), 9);
  h.Keys({"SHIFT MAIN SCREEN", "RETURN", "RETURN", "RETURN", "4", "x"}).Run();
  EXPECT_EQ(h.RowTrimmed(1), "    x");
  EXPECT_EQ(h.RowTrimmed(2), "    y");
  EXPECT_EQ(h.CursorCol(), 5);
  // The character under the cursor is the same but its column went from 9 to 5, so the status row
  // must change here, and ExpectEditingScreen with the earlier row would not fit.
  EXPECT_EQ(h.Row(24).substr(0, 27), " Line: 1     Column: 5     ");
  EXPECT_EQ(TextRows(h), ExpectedTextRows(h.editor()));
  // Adds to a line that begins with a tab, to show that the edited line is still saved with the
  // tab itself and not with the blanks it is shown as.
  h.Keys({"DOWN", "SHIFT RIGHT", "z", "UP"}).Run();
  EXPECT_EQ(h.RowTrimmed(2), "    yz");
  h.Key("EXIT").Run();
  EXPECT_EQ(h.ReadFile("notes.txt"), "\tx\n\tyz\n");
}

TEST(OptionsDialog, LeavesInsertModeAndTheBlockAsTheyWere) {
  for (const bool insert : {true, false}) {
    SCOPED_TRACE(insert ? "insert" : "overwrite");
    Harness h;
    h.Open("notes.txt", kText);
    if (!insert) h.Key("INSERT").Run();
    BlockMarks& b = h.editor().block;
    // The marks are set directly, both on the cursor's line. Columns 4 to 8 count as curCol does,
    // so they begin at screen column 2.
    b.blockBeginLine = b.blockEndLine = h.editor().edit.curLine;
    b.blockBeginCol = 4;
    b.blockEndCol = 8;
    b.blockBegun = b.blockEnded = true;
    // Moves the cursor from curCol 3 to 4, into the block, which is why the terminal's rendition
    // is expected to be reverse after the dialog. Screen column 3, checked last, is curCol 5, also
    // inside.
    h.Key("RIGHT").Run();
    const std::string status = h.Row(24);
    h.Keys({"SHIFT MAIN SCREEN", "RETURN", "RETURN", "RETURN", "RETURN", "x"}).Run();
    ExpectEditingScreen(h, status);
    EXPECT_EQ(h.terminal().rendition(), kAttrReverse);
    EXPECT_EQ(h.Attr(1, 3), kAttrReverse);
  }
}

// Random keys into the dialog against a plain model of it: which keys each
// question takes, what they set, when the dialog ends, and how many beeps.
TEST(OptionsDialog, RandomKeysAgainstAModel) {
  const char* const kKeys[] = {"y",
                               "Y",
                               "n",
                               "N",
                               "RETURN",
                               "4",
                               "8",
                               "6",
                               "x",
                               "BREAK",
                               "SHIFT BREAK",
                               "CTRL BREAK",
                               "FIND",
                               "CTRL y",
                               "SHIFT n",
                               "MAIN SCREEN",
                               "SHIFT MAIN SCREEN",
                               "SPACE",
                               "KEYPAD 4"};
  for (const unsigned seed : {11u, 12u, 13u, 14u}) {
    std::mt19937 random(seed);
    Harness h;
    h.Open("notes.txt", kText);
    const std::string status = h.Row(24);
    for (int run = 0; run < 8; ++run) {
      // One editor serves all eight runs of a seed, so each run starts from the settings the one
      // before it left.
      Four model = SettingsOf(h.editor());
      int bells = 0;
      std::string history;
      h.TakeTranscript();
      h.Key("SHIFT MAIN SCREEN");
      // item 0-2 the yes/no questions, 3 the tab width, 4 the final prompt.
      int item = 0;
      bool open = true;
      for (int n = 0; open && n < 200; ++n) {
        const std::string_view name = kKeys[random() % std::size(kKeys)];
        history += " [" + std::string(name) + "]";
        h.Key(name);
        const KeyCode k = KeyByName(name);
        // SHIFT BREAK ends the dialog as BREAK does, but CTRL BREAK is an ordinary refused key.
        const bool isBreak = k.bare() == key::kBreak && !k.ctrl();
        // In the order of the questions, so that item is the index of the flag being asked for.
        bool* const flags[] = {&model.autoIndent, &model.saveBufferFiles, &model.pausePages};
        // Must come before the other tests: at the final prompt BREAK, FIND and CTRL y close the
        // dialog without a beep, and MAIN SCREEN starts over with or without SHIFT.
        if (item == 4) {
          if (k.bare() == key::kMainScreen) {
            item = 0;
          } else {
            open = false;
          }
        } else if (isBreak) {
          open = false;
        } else if (k.isFunction() || k.ctrl()) {
          ++bells;
        } else if (item < 3) {
          const char c = static_cast<char>(k.low());
          if (c == 'y' || c == 'Y')
            *flags[item++] = true;
          else if (c == 'n' || c == 'N')
            *flags[item++] = false;
          else if (c == '\r')
            ++item;
          else
            ++bells;
        } else {
          const char c = static_cast<char>(k.low());
          // RETURN moves on without touching the width; a digit is turned into its number, '8' -
          // '0' being 8.
          if (c == '4' || c == '8') model.tabWidth = c - '0';
          if (c == '4' || c == '8' || c == '\r')
            ++item;
          else
            ++bells;
        }
      }
      // After 200 keys the dialog may still be open. BREAK closes it at any question and at the
      // final prompt, without a bell or a changed setting, so the model needs no update.
      if (open) h.Key("BREAK");
      h.Run();
      const std::string trace =
          "seed " + std::to_string(seed) + ", run " + std::to_string(run) + ", keys:" + history;
      ASSERT_TRUE(h.keys().empty()) << trace;
      ASSERT_EQ(SettingsOf(h.editor()), model)
          << trace << "\n got " << Describe(SettingsOf(h.editor())) << "\nwant " << Describe(model);
      ASSERT_EQ(Bells(h.TakeTranscript()), bells) << trace;
      ExpectEditingScreen(h, status);
      // The checks in ExpectEditingScreen do not stop the test by themselves; this ends it at the
      // first bad run and names the keys that led there.
      if (::testing::Test::HasFailure()) FAIL() << trace;
    }
  }
}

}  // namespace
}  // namespace zek::testing
