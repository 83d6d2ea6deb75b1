// The pieces every screen over the text area draws with.
#include "help/info_screen.h"

#include <gtest/gtest.h>

#include "app/command_table.h"
#include "harness/harness.h"
#include "help/help_pages.h"

namespace zek::testing {
namespace {

// "$" ends every text sent; a text that shows dollars sends each alone, so
// the bytes sent are the text itself.
TEST(PutTextShowingDollars, SendsEveryDollar) {
  for (std::string_view text : {"", "$", "no dollar", "$20", "a $5 or $10 gift", "$$", "end $"}) {
    SCOPED_TRACE(text);
    Harness h;
    h.Start();
    h.TakeTranscript();
    PutTextShowingDollars(h.editor().console, text);
    EXPECT_EQ(h.TakeTranscript(), text);
  }
}

TEST(RepaintTextArea, DrawsTheRecordsAndPutsTheCursorBack) {
  Harness h;
  h.Open("notes.txt", "one\ntwo\n");
  h.Keys({"DOWN", "RIGHT"}).Run();
  ClearTextArea(h.editor());
  PutTextAt(h.editor(), 5, 5, "over the text");
  EXPECT_EQ(h.RowTrimmed(1), "");
  RepaintTextArea(h.editor(), h.editor());
  EXPECT_EQ(h.RowTrimmed(1), "one");
  EXPECT_EQ(h.RowTrimmed(2), "two");
  EXPECT_EQ(h.RowTrimmed(5), "");
  EXPECT_EQ(h.CursorRow(), 2);
  EXPECT_EQ(h.CursorCol(), 2);
}

// A code the keyboard does not deliver (a macro file may hold one) has a
// page too: no name, nothing done, no PC key.
TEST(HelpPageFor, ACodeOutsideTheKeyTable) {
  const HelpPage page = HelpPageFor(CommandTableHelp(), KeyCode::Function(0x04));
  EXPECT_EQ(page.name, "");
  EXPECT_EQ(page.plain, "Doesn't do anything.");
  EXPECT_EQ(page.ctrl, "Doesn't do anything.");
  EXPECT_EQ(page.shift, "Doesn't do anything.");
  EXPECT_EQ(page.pcKeys, "none");

  Harness h;
  h.Open("notes.txt", "one\n");
  h.Key("HELP").Code(KeyCode::Function(0xFF)).Checkpoint([](Harness& at) {
    EXPECT_EQ(at.RowTrimmed(7), std::string(24, ' ') + "Doesn't do anything.");
    EXPECT_EQ(at.RowTrimmed(10), "    CNTL-" + std::string(15, ' ') + "Doesn't do anything.");
  });
  h.Key("a").Run();
  EXPECT_EQ(h.RowTrimmed(1), "one");
}

}  // namespace
}  // namespace zek::testing
