// Row 24: the line and column numbers, the insert indicator, the yes/no
// question and the message-and-wait screen.
#include "display/status_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/attributes.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/text_builder.h"

namespace zek::testing {
namespace {

TEST(ShowLineColumn, NumbersAreLeftAlignedWithoutLeadingZeros) {
  struct Case {
    std::uint16_t line;
    std::uint16_t curCol;
    const char* shown;  // columns 2 to 27
  } const cases[] = {
      {1, 4, "Line: 1     Column: 1     "},     {10000, 4, "Line: 10000 Column: 1     "},
      {65535, 4, "Line: 65535 Column: 1     "}, {0, 4, "Line: 0     Column: 1     "},
      {907, 103, "Line: 907   Column: 100   "}, {42, 65535, "Line: 42    Column: 65532 "},
  };
  for (const Case& c : cases) {
    Harness h;
    h.Start();
    h.editor().edit.lineNumber = c.line;
    h.editor().edit.curCol = c.curCol;
    ShowLineColumn(h.editor(), h.editor());
    EXPECT_EQ(h.Row(24).substr(1, 26), c.shown);
    // The cells after the digits are empty cells, not spaces.
    EXPECT_EQ(h.Glyph(24, 27), 0);
  }
}

// A line number of six digits or more still keeps a blank before "Column:";
// the column display moves right by the cells the number takes.
TEST(ShowLineColumn, LongLineNumbersKeepTheirSpace) {
  struct Case {
    std::uint32_t line;
    const char* shown;  // from column 2
  } const cases[] = {
      {1, "Line: 1     Column: 1     "},
      {225877, "Line: 225877 Column: 1     "},
      {2258770, "Line: 2258770 Column: 1     "},
      {123456789, "Line: 123456789 Column: 1     "},
      {4294967295, "Line: 4294967295 Column: 1     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Harness h;
    h.Start();
    h.editor().edit.lineNumber = c.line;
    h.editor().edit.curCol = 4;
    ShowLineColumn(h.editor(), h.editor());
    const std::string shown = c.shown;
    EXPECT_EQ(h.Row(24).substr(1, shown.size()), shown);
    // The blank after the digits is an empty cell, as in a short number.
    const auto digits = static_cast<int>(std::to_string(c.line).size());
    EXPECT_EQ(h.Glyph(24, 2 + 6 + digits), 0);
    // Whatever the width, the display stays short of the file name.
    EXPECT_LE(shown.size(), kLineColumnCellsMax);
    EXPECT_EQ(h.Row(24).substr(1 + shown.size(), 37 - shown.size()),
              std::string(37 - shown.size(), ' '));
    // Going back to a short number blanks what the wide one left.
    h.editor().edit.lineNumber = 7;
    ShowLineColumn(h.editor(), h.editor());
    EXPECT_EQ(h.Row(24).substr(1, 37), "Line: 7     Column: 1" + std::string(16, ' '));
  }
}

TEST(ShowLineColumn, DoesNotMoveTheCursor) {
  Harness h;
  h.Start();
  h.editor().console.MoveCursor(5, 17);
  ShowLineColumn(h.editor(), h.editor());
  EXPECT_EQ(h.CursorRow(), 5);
  EXPECT_EQ(h.CursorCol(), 17);
}

TEST(InsertKey, TogglesIndicatorAndTerminalMode) {
  Harness h;
  h.Start();
  h.Key("INSERT").Run();
  EXPECT_FALSE(h.editor().edit.insertMode);
  EXPECT_FALSE(h.terminal().insertMode());
  EXPECT_EQ(h.Row(24).substr(69, 10), "Insert OFF");
  h.Key("INSERT").Run();
  EXPECT_TRUE(h.editor().edit.insertMode);
  EXPECT_TRUE(h.terminal().insertMode());
  EXPECT_EQ(h.Row(24).substr(69, 10), "Insert ON ");
  EXPECT_EQ(h.CursorRow(), 1);
  EXPECT_EQ(h.CursorCol(), 1);
}

TEST(AskYesNo, AnswersAndRefusals) {
  struct Case {
    std::vector<std::string_view> keys;
    Answer answer;
    int beeps;
    const char* echo;
  } const cases[] = {
      {{"y"}, Answer::kYes, 0, "Yes"},
      {{"Y"}, Answer::kYes, 0, "Yes"},
      {{"n"}, Answer::kNo, 0, "No"},
      {{"RETURN"}, Answer::kKeep, 0, ""},
      {{"BREAK"}, Answer::kCancelled, 0, ""},
      {{"SHIFT BREAK"}, Answer::kCancelled, 0, ""},
      {{"CTRL BREAK", "n"}, Answer::kNo, 1, "No"},
      {{"CTRL y", "x", "FIND", "y"}, Answer::kYes, 3, "Yes"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.Start();
    h.editor().console.MoveCursor(24, 1);
    h.TakeTranscript();
    for (auto k : c.keys) h.Key(k);
    EXPECT_EQ(AskYesNo(h.editor()), c.answer);
    std::string sent = h.TakeTranscript();
    EXPECT_EQ(Bells(sent), c.beeps);
    EXPECT_EQ(sent.find("Yes") != std::string::npos || sent.find("No") != std::string::npos,
              std::string(c.echo) != "");
  }
}

// The bytes each answer sends, under the ordinary rules and CANCEL's.
TEST(AskYesNo, RulesDecideWhichKeysAnswer) {
  const KeyCode breakKey = key::kBreak;
  struct Case {
    const char* name;
    const YesNoRules* rules;
    std::vector<KeyCode> keys;
    Answer answer;
    const char* sent;
  };
  const YesNoRules ordinary;
  const Case cases[] = {
      {"y erases, then echoes", &ordinary, {KeyByName("y")}, Answer::kYes, "\x1b[0KYes"},
      {"SHIFT y is y", &ordinary, {KeyByName("SHIFT y")}, Answer::kYes, "\x1b[0KYes"},
      {"BREAK with every state cancels",
       &ordinary,
       {breakKey.withStates(0x1F)},
       Answer::kCancelled,
       ""},
      {"SHIFT BREAK with a state cancels",
       &ordinary,
       {breakKey.withShift().withStates(KeyCode::kFirstState)},
       Answer::kCancelled,
       ""},
      {"CTRL SHIFT BREAK beeps",
       &ordinary,
       {KeyByName("CTRL SHIFT BREAK"), KeyByName("n")},
       Answer::kNo,
       "\x07\x1b[0KNo"},
      {"CANCEL: y echoes in place", &kCancelRules, {KeyByName("y")}, Answer::kYes, "Yes"},
      {"CANCEL: N", &kCancelRules, {KeyByName("N")}, Answer::kNo, "No"},
      {"CANCEL: BREAK is No", &kCancelRules, {breakKey}, Answer::kNo, "No"},
      {"CANCEL: the first state is ignored",
       &kCancelRules,
       {breakKey.withStates(KeyCode::kFirstState)},
       Answer::kNo,
       "No"},
      {"CANCEL: another state makes BREAK no answer",
       &kCancelRules,
       {breakKey.withStates(0x02), KeyByName("Y")},
       Answer::kYes,
       "\x07Yes"},
      {"CANCEL: SHIFT and CTRL BREAK beep",
       &kCancelRules,
       {KeyByName("SHIFT BREAK"), KeyByName("CTRL BREAK"), breakKey},
       Answer::kNo,
       "\x07\x07No"},
      {"CANCEL: RETURN beeps",
       &kCancelRules,
       {KeyByName("RETURN"), KeyByName("y")},
       Answer::kYes,
       "\x07Yes"},
      {"CANCEL: CTRL letters and other keys beep",
       &kCancelRules,
       {KeyByName("CTRL y"), KeyByName("KEYPAD 1"), KeyByName("x"), KeyByName("n")},
       Answer::kNo,
       "\x07\x07\x07No"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.Start();
    h.editor().console.MoveCursor(24, 1);
    h.TakeTranscript();
    for (const KeyCode k : c.keys) h.Code(k);
    EXPECT_EQ(AskYesNo(h.editor(), *c.rules), c.answer);
    EXPECT_EQ(h.TakeTranscript(), c.sent);
  }
}

TEST(ShowMessageAndWait, ShowsWaitsAndRepaints) {
  Harness h;
  h.Start();
  SetLines(h.editor(), {"first line", "second"});
  h.editor().edit.cursorRow = 1;
  h.Key("a");
  ShowMessageAndWait(h.editor(), h.editor(), "\x1b[1mSORRY!\x1b[0m Can't open the file.$");
  EXPECT_EQ(h.RowTrimmed(1), "first line");
  EXPECT_EQ(h.RowTrimmed(10), "");
  EXPECT_EQ(h.CursorRow(), 1);
  EXPECT_EQ(h.CursorCol(), 1);
}

TEST(ShowMessageAndWait, MessageStandsUntilAKey) {
  Harness h;
  h.Start();
  h.Checkpoint([](Harness& h) {
    EXPECT_EQ(h.RowTrimmed(10), "         SORRY! Can't open the file.");
    EXPECT_EQ(h.RowTrimmed(22), "                        Press any key to continue.");
    EXPECT_TRUE(AttrBold(h.Attr(10, 10)));
    h.Key("a");
  });
  ShowMessageAndWait(h.editor(), h.editor(), "\x1b[1mSORRY!\x1b[0m Can't open the file.$");
  EXPECT_TRUE(h.keys().empty());
  EXPECT_EQ(h.RowTrimmed(10), "");
  EXPECT_EQ(h.RowTrimmed(22), "");
}

TEST(ShowMessageAndWait, TypingInsideTheBlockIsReverseAgain) {
  Harness h;
  h.Start();
  SetLines(h.editor(), {"abc"});
  SetBlock(h.editor(), 1, 1, 1, 3);
  const BlockMarks& b = h.editor().block;
  h.editor().edit.curCol = 5;
  h.Key("a");
  ShowMessageAndWait(h.editor(), h.editor(), "message$");
  EXPECT_TRUE(b.reverseOn);
  EXPECT_TRUE(AttrReverse(h.terminal().rendition()));
}

// The file name has 25 cells, from column 45 up to the insert indicator at
// column 70. A longer name shows its end after "..." in 24 of them, so the
// indicator stands whole, a blank apart, and nothing of the name is left
// under or beyond it.
TEST(ShowStatus, FileNameKeepsToItsField) {
  // A name of `length` characters whose end differs from its start.
  const auto nameOf = [](std::size_t length) {
    const std::string_view pattern = "some/deeper/directory/";
    std::string name;
    for (std::size_t i = 0; i < length; ++i) name += pattern[i % pattern.size()];
    if (length > 0) name.back() = 'Z';
    return name;
  };
  struct Case {
    std::size_t length;
    const char* field;  // the 25 cells from column 45
  } const cases[] = {
      {10, "some/deepZ               "},  {25, "some/deeper/directory/soZ"},
      {26, "...deeper/directory/somZ "},  {60, "...tory/some/deeper/dirZ "},
      {200, "...e/deeper/directory/sZ "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Harness h;
    h.Start();
    h.editor().fileName = nameOf(c.length);
    // As every caller does, onto a row that is blank from column 39.
    ClearMessageRow(h.editor());
    ShowStatus(h.editor(), h.editor());
    const std::string row = h.Row(24);
    EXPECT_EQ(row.substr(38, 6), "File: ");
    EXPECT_EQ(row.substr(44, 25), c.field);
    EXPECT_EQ(row.substr(69, 11), "Insert ON  ");
  }
}

TEST(DisplayableName, KeepsWhatCanBeShown) {
  EXPECT_EQ(DisplayableName("caf\xc3\xa9.txt"), "caf\xe9.txt");
  EXPECT_EQ(DisplayableName("a\tb\x7f"), "a?b?");
  EXPECT_EQ(DisplayableName("\xe2\x82\xac"), "?");  // no extended character for it
  EXPECT_EQ(DisplayableName("\xc3"), "?");          // cut short
  EXPECT_EQ(DisplayableName("x\x9b"
                            "2J"),
            "x?2J");  // a lone continuation byte
}

}  // namespace
}  // namespace zek::testing
