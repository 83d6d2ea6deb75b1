// Start-up, the ends of the program, and the settings from the environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/lifecycle.h"
#include "console/attributes.h"
#include "harness/harness.h"
#include "text/text_segment.h"

namespace zek::testing {
namespace {

// U+2500 is three bytes in UTF-8, so the 80 turns give a string 80 columns wide but 240 bytes
// long; it must be compared with a whole row, not cut by columns.
std::string Rule() {
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += "\u2500";
  return rule;
}

// Row 24 as the status routines leave it, trailing blanks trimmed.
std::string StatusRow(const std::string& line, const std::string& col, const std::string& name,
                      bool insert) {
  // Offsets count from 0 while the harness counts columns from 1: "Line:" at offset 1 stands in
  // column 2. Each replace takes out as many characters as it puts in, so the later offsets hold
  // as long as the values fit their gaps.
  std::string row(80, ' ');
  row.replace(1, 5, "Line:");
  row.replace(7, line.size(), line);
  row.replace(13, 7, "Column:");
  row.replace(21, col.size(), col);
  std::string file = "File: " + name;
  // The name begins at offset 44 and the insert state at 69, so a name of up to 25 characters is
  // shown whole; the insert state is written last and would cover the rest of a longer one.
  row.replace(38, file.size(), file);
  // The blank after "ON" makes both words ten characters long, to match the ten replaced; the
  // trimming below takes it off again.
  row.replace(69, 10, insert ? "Insert ON " : "Insert OFF");
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

TEST(StartUp, WithoutFileShowsRuleStatusAndEmptyText) {
  Harness h;
  h.Start();
  ASSERT_FALSE(h.ended());
  for (int row = 1; row <= 22; ++row) EXPECT_EQ(h.RowTrimmed(row), "") << "row " << row;
  EXPECT_EQ(h.Row(23), Rule());
  EXPECT_EQ(h.RowTrimmed(24), StatusRow("1", "1", "", true));
  EXPECT_EQ(h.CursorRow(), 1);
  EXPECT_EQ(h.CursorCol(), 1);

  const Editor& e = h.editor();
  EXPECT_TRUE(e.edit.noFileName);
  EXPECT_TRUE(e.edit.nothingLoaded);
  EXPECT_EQ(e.settings.tabWidth.width(), 8);
  EXPECT_EQ(e.edit.bufTop, 5);
  // The initial empty text: FFh FFh 00h 00h 01h and nothing else.
  EXPECT_EQ(e.text.prevLink(0), kNoPrev);
  EXPECT_EQ(e.text.nextLink(0), kNoNext);
  EXPECT_EQ(e.text.byte(4), kRecordEnd);
  EXPECT_EQ(e.text.byte(5), 0);

  const Terminal& t = h.terminal();
  EXPECT_TRUE(t.insertMode());
  EXPECT_FALSE(t.autoWrap());
  // The scroll region counts rows from 0: 0 to 21 are rows 1 to 22, which keeps the rule on row 23
  // and the status on row 24 from scrolling with the text.
  EXPECT_EQ(t.scrollTop(), 0);
  EXPECT_EQ(t.scrollBottom(), 21);
  EXPECT_TRUE(h.platform().breakSaved);
  EXPECT_TRUE(h.platform().breakOff);
}

TEST(StartUp, StatusRowLabelsAreBoldAndFileNameShown) {
  Harness h;
  h.Start("notes.txt");
  EXPECT_FALSE(h.editor().edit.noFileName);
  EXPECT_EQ(h.editor().fileName, "notes.txt");
  EXPECT_EQ(h.Row(24).substr(38, 15), "File: notes.txt");
  EXPECT_EQ(h.Attr(24, 2), kAttrBold);    // "Line:"
  // Compared as a whole attribute, so the number must be back to normal right after its bold
  // label; the two checks at the end ask only about bold and reverse.
  EXPECT_EQ(h.Attr(24, 8), kAttrNormal);  // its number
  EXPECT_EQ(h.Attr(24, 14), kAttrBold);   // "Column:"
  EXPECT_TRUE(AttrBold(h.Attr(24, 39)));
  EXPECT_TRUE(AttrReverse(h.Attr(24, 70)));
}

TEST(StartUp, FileNameCannotSendControlStrings) {
  Harness h;
  h.Start("a\x1b[2Jb\xc3\xa9\x01.txt");
  // ESC and 01h each show as a question mark, while the two bytes of the accented letter pass as
  // one character. The length 19 counts bytes, so that letter takes two of them.
  EXPECT_EQ(h.RowTrimmed(24).substr(38, 19), "File: a?[2Jb\u00e9?.txt");
  // Had the ESC [2J in the name reached the terminal, it would have cleared the screen, and the
  // rule with it.
  EXPECT_EQ(h.Row(23), Rule());
}

TEST(StartUp, TabWidthFollowsTheName) {
  struct Case {
    const char* name;
    int width;
  } const cases[] = {
      {"FOO.C", 4}, {"foo.pas", 4}, {"x.Pas", 4}, {"FOO.CPP", 8},
      {"FOO", 8},   {"../X.C", 8},  {"", 8},      {"a.c.c", 8},
  };
  // Letter case does not matter, but the last extension alone does not decide: "../X.C" and
  // "a.c.c" both end in a C extension and still get 8.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.Start(c.name);
    EXPECT_EQ(h.editor().settings.tabWidth.width(), c.width);
  }
}

TEST(StartUp, EnvironmentSettingsTakeTheFirstCharacter) {
  struct Case {
    std::map<std::string, std::string> env;
    int tab;  // 0: chosen from the name (8 without one)
    bool indent, buffers, pause;
  } const cases[] = {
      {{}, 8, false, false, false},
      {{{"ZEKTAB", "4"}}, 4, false, false, false},
      {{{"ZEKTAB", "8"}}, 8, false, false, false},
      {{{"ZEKTAB", "6"}}, 8, false, false, false},
      {{{"ZEKIND", "yes"}}, 8, true, false, false},
      {{{"ZEKIND", "Y"}}, 8, true, false, false},
      {{{"ZEKIND", ""}}, 8, false, false, false},
      {{{"ZEKIND", "n"}, {"ZEKBUF", "y"}, {"ZEKPAG", "Yes"}}, 8, false, true, true},
      {{{"ZEKBUF", "x"}}, 8, false, false, false},
  };
  // A new harness for each row, as the environment is handed over when it is made. A ZEKTAB of "6"
  // is neither width and leaves the default 8; an empty ZEKIND counts as no.
  for (const Case& c : cases) {
    Harness h(c.env);
    h.Start();
    const Settings& s = h.editor().settings;
    EXPECT_EQ(s.tabWidth.width(), c.tab);
    EXPECT_EQ(s.autoIndent, c.indent);
    EXPECT_EQ(s.saveBufferFiles, c.buffers);
    EXPECT_EQ(s.pausePages, c.pause);
    EXPECT_TRUE(s.confirmReplace);
  }
}

TEST(StartUp, TabWidthFromEnvironmentWinsOverTheName) {
  Harness h(std::map<std::string, std::string>{{"ZEKTAB", "8"}});
  h.Start("prog.c");
  EXPECT_EQ(h.editor().settings.tabWidth.width(), 8);
}

TEST(Cancel, YesEndsWithCodeZeroAndAWholeScreenRegion) {
  Harness h;
  // The keys are queued before the start, so question and answer are both dealt with inside
  // Start().
  h.Keys({"CANCEL", "y"}).Start();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 0);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(h.RowTrimmed(row), "") << "row " << row;
  const Terminal& t = h.terminal();
  EXPECT_EQ(t.scrollTop(), 0);
  // Rows 0 to 23 are all 24 rows again: the region, insert mode, automatic wrap and the break
  // setting must all be undone from what start-up set.
  EXPECT_EQ(t.scrollBottom(), 23);
  EXPECT_FALSE(t.insertMode());
  EXPECT_TRUE(t.autoWrap());
  EXPECT_FALSE(h.platform().breakOff);
}

TEST(Cancel, AsksOnRowTwentyFour) {
  Harness h;
  h.Key("CANCEL").Start();
  EXPECT_FALSE(h.ended());
  EXPECT_EQ(h.Row(24).substr(0, 33), " Are you sure you want to quit?  ");
  EXPECT_FALSE(h.terminal().insertMode());
}

TEST(Cancel, OtherKeysBeepUntilAnAnswer) {
  Harness h;
  h.Start();
  // Throws away what start-up sent, so that the bells counted below come from these keys alone.
  h.TakeTranscript();
  h.Keys({"CANCEL", "SHIFT BREAK", "CTRL y", "x", "FIND", "BREAK"}).Run();
  std::string sent = h.TakeTranscript();
  EXPECT_FALSE(h.ended());
  // Five keys follow CANCEL: the first four are refused with one bell each, so a "y" with CTRL is
  // no yes, and BREAK answers no without a bell.
  EXPECT_EQ(Bells(sent), 4);
  EXPECT_NE(sent.find("No"), std::string::npos);
  // Editing goes on as before: the cursor and the modes are back.
  EXPECT_EQ(h.CursorRow(), 1);
  EXPECT_EQ(h.CursorCol(), 1);
  EXPECT_TRUE(h.terminal().insertMode());
  EXPECT_EQ(h.RowTrimmed(24), StatusRow("1", "1", "", true));
}

TEST(Cancel, ReturnIsNoAnswerAndNoPutsTheModesBack) {
  Harness h;
  h.Start();
  h.TakeTranscript();
  h.Keys({"CANCEL", "RETURN", "n"}).Run();
  const std::string sent = h.TakeTranscript();
  EXPECT_FALSE(h.ended());
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\x07'), 1);
  // The echo stands in front of the status, which stays; then the question is
  // erased and the cursor and insert mode come back.
  const std::string question = "\x1b[1m Are you sure you want to quit?  \x1b[0m";
  ASSERT_NE(sent.find(question), std::string::npos);
  // The bell is for RETURN, "No" is the echo of the answer, ESC [1K erases from the row's start to
  // the cursor, ESC 8 restores the cursor and ESC [4h turns insert mode on. The 8 is written \x38
  // because a plain 8 after \x1b would be read as part of the hex number.
  EXPECT_EQ(sent.substr(sent.find(question) + question.size()), "\x07No\x1b[1K\x1b\x38\x1b[4h");
  EXPECT_EQ(h.RowTrimmed(24), StatusRow("1", "1", "", true));
}

// The question watched while it waits: a refused key leaves it standing,
// and the answer ends the program or gives the text back as it was.
TEST(Cancel, TheQuestionStandsOnRowTwentyFourUntilItIsAnswered) {
  struct Case {
    const char* answer;
    bool ends;
  } const cases[] = {{"y", true}, {"Y", true}, {"n", false}, {"BREAK", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Harness h;
    h.Start();
    h.Type("abc").Run();
    const std::string status = h.RowTrimmed(24);
    // Run at both checkpoints, before and after the refused key, so that key may change nothing on
    // the screen.
    auto asking = [](Harness& h) {
      EXPECT_FALSE(h.ended());
      EXPECT_EQ(h.Row(24).substr(0, 33), " Are you sure you want to quit?  ");
      EXPECT_EQ(h.CursorRow(), 24);
      EXPECT_FALSE(h.terminal().insertMode());
      EXPECT_EQ(h.RowTrimmed(1), "abc");
    };
    h.Key("CANCEL")
        .Checkpoint([&](Harness& h) {
          asking(h);
          h.TakeTranscript();
          // Queued from inside the checkpoint, this key is what carries the run on to the next
          // checkpoint.
          h.Key("x");
        })
        .Checkpoint([&](Harness& h) {
          asking(h);
          EXPECT_EQ(h.TakeTranscript(), "\x07");
          h.Key(c.answer);
        });
    h.Run();
    ASSERT_EQ(h.ended(), c.ends);
    if (c.ends) {
      EXPECT_EQ(h.exitCode(), 0);
      continue;
    }
    EXPECT_EQ(h.RowTrimmed(24), status);
    EXPECT_TRUE(h.terminal().insertMode());
    EXPECT_EQ(h.CursorRow(), 1);
    EXPECT_EQ(h.CursorCol(), 4);
    // Typing once more shows that the cursor really is back behind "abc", not merely reported
    // there.
    h.Type("d").Run();
    EXPECT_EQ(h.RowTrimmed(1), "abcd");
  }
}

TEST(Cancel, NoKeepsTheTextAndRestoresReverseVideoInABlock) {
  Harness h;
  h.Start();
  // Set by hand, with no block marked. The question ends with ESC [0m, which drops reverse video,
  // so answering no has to turn it on again from this flag.
  h.editor().block.reverseOn = true;
  h.Keys({"CANCEL", "n"}).Run();
  EXPECT_FALSE(h.ended());
  EXPECT_TRUE(AttrReverse(h.terminal().rendition()));
}

TEST(Ends, FatalErrorShowsTheMessageAndRepeatsItPlainly) {
  Harness h;
  h.Start();
  try {
    FatalError(h.editor(), "\x1b[1mSORRY!\x1b[0m Not enough memory.\x85$");
  } catch (const ProgramEnded& end) {
    EXPECT_EQ(end.code, 1);
    // The control strings are gone, the $ ends the text, and the line end 85h just before it
    // leaves no newline at the end of the message.
    EXPECT_EQ(end.message, "SORRY! Not enough memory.");
  }
  EXPECT_EQ(h.RowTrimmed(1), "SORRY! Not enough memory.");
  EXPECT_EQ(h.terminal().scrollBottom(), 23);
  EXPECT_FALSE(h.platform().breakOff);
}

TEST(Ends, TerminateSignalEndsWithoutSaving) {
  Harness h;
  h.Start();
  h.platform().pendingSignals.terminate = true;
  h.platform().pendingSignals.terminateSignal = 15;
  h.Key("a").Run();
  ASSERT_TRUE(h.ended());
  // The exit code is 128 plus the signal's number, here 143.
  EXPECT_EQ(h.exitCode(), 128 + 15);
  EXPECT_NE(h.exitMessage().find("not saved"), std::string::npos);
}

TEST(Ends, PlainTextDropsControlStrings) {
  EXPECT_EQ(PlainText("\x08\x08\x08\x1b[1mWARNING:\x1b[0m Out of space.$ ignored"),
            "WARNING: Out of space.");
  // The character set switches ESC (0 and ESC (B are dropped but the letters between them stay, so
  // "qq" is not turned into line drawing; 85h inside the text becomes a newline.
  EXPECT_EQ(PlainText("\x1b(0qq\x1b(B>  Find\x85what$"), "qq>  Find\nwhat");
}

}  // namespace
}  // namespace zek::testing
